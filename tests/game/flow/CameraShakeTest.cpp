// The camera shake and the scale-in animation.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/RunTimeScale.h"
#include "tests/game/flow/FlowWorld.h"

namespace {

using flow::FlowWorld;
using flow::kFrame;

// What the camera showed, frame by frame, from a shake request on.
struct ShakeTrace {
    std::vector<double> changeTimes;  // since the request, each time the offset changed
    std::vector<float> offsets;       // the handler's signed offset at each change
    float largest = 0.0f;             // largest offset seen
    double firstOffset = -1.0;        // since the request
    double rest = -1.0;               // since the request, when the handler's node went inactive
    bool cameraMoved = false;
    bool offsetOutOfViewPlane = false;
};

// Steps the world until `seconds` after `requested` and notes what the camera shows after each
// frame. Times count from the request, not from this call. `last` starts at zero, so a change is
// noted when the offset first appears and again when it returns to zero, which makes that return
// the last entry of a finished shake.
ShakeTrace Record(FlowWorld& world, double requested, float seconds,
                  const std::function<void(double)>& eachFrame = nullptr) {
    ShakeTrace trace;
    engine::Node* cameraNode = world.camera->GetNode();
    engine::Vec3 cameraAt = cameraNode->Position();
    engine::Vec3 last{0.0f};
    while (world.Now() - requested < seconds) {
        world.Frames(1);
        double since = world.Now() - requested;
        // Runs after the frame and before the trace is read, so a request made here shows its
        // effect from the next frame on.
        if (eachFrame) eachFrame(since);
        engine::Vec3 offset = world.camera->drawOffset;
        if (offset != last) {
            trace.changeTimes.push_back(since);
            trace.offsets.push_back(world.shaker->Offset());
            last = offset;
        }
        float length = glm::length(offset);
        // -1 means "not seen yet", so the first offset and, below, the first rest are kept and
        // later ones ignored.
        if (length > 0.0f && trace.firstOffset < 0.0) trace.firstOffset = since;
        trace.largest = std::max(trace.largest, length);
        // A sideways or vertical offset is perpendicular to the view direction, so its dot product
        // with Forward is zero apart from rounding.
        if (std::abs(glm::dot(offset, cameraNode->Forward())) > 1e-5f) trace.offsetOutOfViewPlane = true;
        if (cameraNode->Position() != cameraAt) trace.cameraMoved = true;
        if (trace.rest < 0.0 && !world.shaker->GetNode()->ActiveSelf()) trace.rest = since;
    }
    return trace;
}

TEST(CameraShake, JittersEveryStepAndRestsAfterItsDuration) {
    FlowWorld world;
    world.Frames(1);
    double requested = world.Now();
    // In order: duration, delay, number of passes, strength and time between two steps.
    world.cam->Shake(0.2f, 0.0f, 1, 0.05f, 0.03f);
    ShakeTrace trace = Record(world, requested, 0.5f);

    // A step of 0.03 s is seen on every second frame, about 0.033 s apart, so 0.2 s has room for
    // about six changes.
    ASSERT_GE(trace.changeTimes.size(), 6u);
    // The last change is left out: it is the return to zero, which comes when the duration ends
    // and not on a step, and a zero has no sign to flip.
    for (size_t i = 1; i + 1 < trace.changeTimes.size(); ++i) {
        double interval = trace.changeTimes[i] - trace.changeTimes[i - 1];
        EXPECT_GT(interval, 0.03 - 1e-6) << "change " << i;
        // The upper bound is 0.03 + 0.025 = 0.055 s, which lets a step slip from two frames to
        // three (0.05 s) but no further.
        EXPECT_LT(interval, 0.03 + 1.5 * kFrame) << "change " << i;
        EXPECT_LT(trace.offsets[i] * trace.offsets[i - 1], 0.0f) << "the sign flips at each step";
        EXPECT_LE(std::abs(trace.offsets[i]), std::abs(trace.offsets[i - 1])) << "the amplitude fades";
    }
    // The fade has hardly begun at the first change, so at least 0.04 of the 0.05 strength must
    // show.
    EXPECT_GT(std::abs(trace.offsets.front()), 0.04f);
    EXPECT_LE(trace.largest, 0.05f + 1e-6f);
    EXPECT_EQ(trace.offsets.back(), 0.0f);
    EXPECT_GE(trace.rest, 0.2 - 1e-6);
    EXPECT_LT(trace.rest, 0.2 + 3 * kFrame);
    EXPECT_EQ(world.camera->drawOffset, engine::Vec3{0.0f});
    EXPECT_FALSE(trace.cameraMoved) << "the shake is applied at draw time only";
    EXPECT_FALSE(trace.offsetOutOfViewPlane);
}

TEST(CameraShake, TwoRequestsInOneFramePlayOneShakeWithTheSecondsValues) {
    FlowWorld world;
    world.Frames(1);
    double requested = world.Now();
    world.cam->Shake(1.0f, 0.0f, 1, 0.05f, 0.03f);
    // The values are chosen so that the two requests cannot be confused: the first alone would
    // never exceed 0.05 and would rest at 1.0 s, while the second can pass 0.2 and rests at 0.1 +
    // 0.2 = 0.3 s.
    world.cam->Shake(0.2f, 0.1f, 1, 0.3f, 0.03f);
    ShakeTrace trace = Record(world, requested, 1.2f);
    EXPECT_GE(trace.firstOffset, 0.1 - 1e-6) << "the second request's delay";
    EXPECT_GT(trace.largest, 0.2f) << "the second request's strength";
    EXPECT_GE(trace.rest, 0.3 - 1e-6);
    EXPECT_LT(trace.rest, 0.3 + 3 * kFrame) << "the second request's duration";
}

TEST(CameraShake, RequestDuringAShakeRetunesItWithoutRestarting) {
    FlowWorld world;
    world.Frames(1);
    double requested = world.Now();
    world.cam->Shake(1.0f, 0.0f, 1, 0.05f, 0.03f);
    float afterRetune = 0.0f;
    bool retuned = false;
    ShakeTrace trace = Record(world, requested, 1.2f, [&](double since) {
        // Comes before the retune below, so the first sample is taken one frame after the new
        // values were set.
        if (retuned) afterRetune = std::max(afterRetune, std::abs(world.shaker->Offset()));
        // The small margin keeps rounding in the summed frame times from delaying the retune by a
        // frame.
        if (!retuned && since >= 0.1 - 1e-3) {
            world.cam->Shake(0.2f, 0.0f, 1, 0.3f, 0.03f);
            retuned = true;
        }
    });
    // 0.1 s into the shake, the new duration leaves 0.1 s at a strength already faded by half.
    EXPECT_LT(trace.rest, 0.2 + 3 * kFrame);
    // Above 0.05 the offset can come only from the new strength. Below 0.16 it shows that the fade
    // went on: 0.3 at half strength is 0.15, while a restarted shake would come close to 0.3.
    EXPECT_GT(afterRetune, 0.05f);
    EXPECT_LT(afterRetune, 0.16f);
}

TEST(CameraShake, RepeatPlaysSeveralPasses) {
    FlowWorld world;
    world.Frames(1);
    double requested = world.Now();
    world.cam->Shake(0.1f, 0.0f, 3, 0.05f, 0.03f);
    float latePass = 0.0f;
    ShakeTrace trace = Record(world, requested, 0.6f, [&](double since) {
        // Samples the start of the third pass, which runs from 0.2 to 0.3 s. One linear fade
        // stretched over the whole 0.3 s would be below 0.05 / 3 = 0.017 here, under the 0.025
        // asked for.
        if (since > 0.2 + kFrame && since < 0.25) latePass = std::max(latePass, std::abs(world.shaker->Offset()));
    });
    EXPECT_GE(trace.rest, 0.3 - 1e-6);
    EXPECT_LT(trace.rest, 0.3 + 3 * kFrame);
    EXPECT_GT(latePass, 0.025f) << "the third pass starts strong again";
}

TEST(CameraShake, FixedDirectionShakesAlongTheCamerasOwnAxis) {
    FlowWorld world;
    world.Frames(1);
    // Tilts the camera so that its own up axis differs from the world's; otherwise the check could
    // not tell the two apart.
    world.camera->GetNode()->SetEulerAngles({30, 90, 0});
    world.shaker->randomDirection = false;
    world.shaker->fixedDirection = {0, 1, 0};
    world.cam->Shake(0.5f, 0.0f, 1, 0.1f, 0.03f);
    world.RunFor(0.1f);
    engine::Vec3 offset = world.camera->drawOffset;
    // Normalizing a zero offset below would give NaN.
    ASSERT_GT(glm::length(offset), 0.0f);
    // The offset changes sign from step to step, so only its line is compared, not its direction.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(offset), world.camera->GetNode()->Up())), 1.0f, 1e-4f);
}

// A shake cut short, or moved to another camera, leaves no camera displaced.
TEST(CameraShake, OffsetNeverOutlivesTheShake) {
    FlowWorld world;
    world.Frames(1);
    auto* other = world.engine.GetScene().CreateNode("OtherCamera")->AddComponent<engine::Camera>();
    world.cam->Shake(1.0f, 0.0f, 1, 0.1f, 0.03f);
    world.RunFor(0.1f);
    ASSERT_NE(world.camera->drawOffset, engine::Vec3{0.0f});
    world.cam->vdCamera = other;
    // The shake is still running, so this request has to clear the first camera as well as move
    // the shake to the new one.
    world.cam->Shake(1.0f, 0.0f, 1, 0.1f, 0.03f);
    world.RunFor(0.1f);
    EXPECT_EQ(world.camera->drawOffset, engine::Vec3{0.0f});
    EXPECT_NE(other->drawOffset, engine::Vec3{0.0f});
    // No frame runs before the check: switching the handler off must clear the offset at once.
    world.shaker->GetNode()->SetActive(false);
    EXPECT_EQ(other->drawOffset, engine::Vec3{0.0f});
}

struct ScaleCase {
    const char* name;
    float delay;
};

void PrintTo(const ScaleCase& value, std::ostream* os) { *os << value.name; }

class ScaleIn : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleIn, GrowsLinearlyAfterItsDelay) {
    const ScaleCase& scaleCase = GetParam();
    FlowWorld world;
    world.Frames(1);
    auto puff = engine::Node::CreateDetached("Puff");
    // The growth is measured from zero, so the template starts with no size.
    puff->SetLocalScale(engine::Vec3{0.0f});
    auto* grow = puff->AddComponent<kuji::RunTimeScale>();
    grow->finalScale = {2, 2, 2};
    grow->delay = scaleCase.delay;
    grow->duration = 1.0f;

    engine::Node* copy = engine::Instantiate(*puff, world.trash);
    world.Frames(1);
    if (scaleCase.delay == 0.0f) {
        EXPECT_GT(copy->LocalScale().x, 0.0f) << "grows from its first frame";
    } else {
        // The frame already run plus this wait ends one frame before the delay does.
        world.RunFor(scaleCase.delay - 2 * kFrame);
        EXPECT_EQ(copy->LocalScale().x, 0.0f) << "waits out its delay";
    }
    while (world.Now() < scaleCase.delay + 0.5 + 1e-6) world.Frames(1);
    // Halfway through its second the scale is 0.5 * 2 = 1. A frame changes it by 2/60, about
    // 0.033, so the tolerance allows for one frame.
    EXPECT_NEAR(copy->LocalScale().y, 1.0f, 0.05f);
    world.RunFor(0.6f);
    // The comparison is exact, so the growth must end on finalScale itself and not on a rounded
    // value near it.
    EXPECT_EQ(copy->LocalScale(), (engine::Vec3{2, 2, 2}));
}

// The lambda supplies the test name suffixes, which GoogleTest requires to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(CameraShake, ScaleIn, testing::Values(ScaleCase{"NoDelay", 0.0f}, ScaleCase{"Delayed", 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
