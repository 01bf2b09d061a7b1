// What each kind of tween does to its node or value: axes, spaces, jumps, rotations, scales,
// shakes, punches and typed values.
#include "tests/engine/tween/TweenFixture.h"

#include <algorithm>

namespace {

using namespace engine::tween;
using engine::Color;
using engine::Node;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using test::ExpectNear;
using test::Gauge;
using test::TweenTest;
namespace math = engine::math;

// The base fixture is enough for these tests; the name only groups them in the test output.
class TransformTweens : public TweenTest {};

TEST_F(TransformTweens, AxisMovesLeaveTheOtherAxesToWhoeverSetsThem) {
    node->SetPosition({1, 2, 3});
    // Only y is written each frame. A tween that stored the whole start position and wrote it back
    // would return x to 1 and z to 3, and the values set half-way through would be lost.
    MoveY(node, 5.0f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    node->SetPosition({7, node->Position().y, 9});  // another system moves x and z meanwhile
    Seconds(0.5f);
    ExpectNear(node->Position(), {7, 5, 9});
}

TEST_F(TransformTweens, LocalAndWorldMovesUnderAMovedParent) {
    Node* parent = scene.CreateNode("parent");
    parent->SetPosition({10, 0, 0});
    Node* local = scene.CreateNode("local", parent);
    Node* world = scene.CreateNode("world", parent);
    LocalMoveX(local, 1.0f, 0.5f);
    MoveX(world, 1.0f, 0.5f);
    // The parent rises by 2 while its x stays at 10, so the children's x results do not depend on
    // which tween runs first in a frame. The local move ends at 10 + 1 = 11 in the world; the
    // world move ends at 1, which is 1 - 10 = -9 under the parent.
    LocalMove(parent, {10, 2, 0}, 0.5f);
    Seconds(0.5f);
    ExpectNear(local->Position(), {11, 2, 0});
    ExpectNear(world->LocalPosition(), {-9, 0, 0});
}

struct JumpCase {
    const char* name;
    int jumps;
    float at;        // fraction of the jump
    float expected;  // height above the straight line
};
void PrintTo(const JumpCase& c, std::ostream* out) { *out << c.name; }

class JumpArc : public TweenTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpArc, HeightAlongTheJump) {
    const JumpCase& c = GetParam();
    node->SetPosition({0, 1, 0});
    float highest = 0.0f;
    // The arguments after the goal are the height of each jump, the number of jumps and the
    // duration of them all together. The callback samples the height in each update to check the
    // peak as well as the single moment under test.
    Jump(node, {6, 1, 0}, 2.0f, c.jumps, 1.2f).SetEase(Ease::Linear).OnUpdate([&] {
        highest = std::max(highest, node->Position().y - 1);
    });
    Seconds(1.2f * c.at);
    EXPECT_NEAR(node->Position().y - 1, c.expected, 1e-3f);
    EXPECT_NEAR(node->Position().x, 6 * c.at, 1e-3f);  // along the line at the tween's pace
    // Another full duration finishes the jump whatever `at` was, so the landing point and the
    // highest sample are final when they are checked.
    Seconds(1.2f);
    ExpectNear(node->Position(), {6, 1, 0}, 1e-5f);
    EXPECT_NEAR(highest, 2.0f, 0.01f);  // reaches its height and no more
}

// Each arc has the height 4 * h * p * (1 - p), with p the fraction of that arc. A quarter of one
// jump gives 4 * 2 * 0.25 * 0.75 = 1.5. Half-way through three jumps is 1.5 arcs, the top of the
// second. A new case should put its tops on whole frames, or the highest sample may fall short.
INSTANTIATE_TEST_SUITE_P(Cases, JumpArc,
                         ::testing::Values(JumpCase{"oneAtTop", 1, 0.5f, 2.0f}, JumpCase{"oneQuarter", 1, 0.25f, 1.5f},
                                           JumpCase{"twoFirstTop", 2, 0.25f, 2.0f},
                                           JumpCase{"twoLandsBetween", 2, 0.5f, 0.0f},
                                           JumpCase{"threeSecondTop", 3, 0.5f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTweens, JumpUsesTheDefaultEaseOverTheWholeJump) {
    Jump(node, {4, 0, 0}, 1.0f, 1, 1.0f);
    Seconds(0.5f);
    // OutQuad: 75 % of the way at half time, past the top of the arc.
    EXPECT_NEAR(node->Position().x, 3.0f, 1e-3f);
    // The arc follows the eased progress p = 0.75 and not the clock: 4 * p * (1 - p) for a height
    // of 1 gives 0.75, where an uneased jump would be at its top.
    EXPECT_NEAR(node->Position().y, 4 * 0.75f * 0.25f, 1e-3f);
}

struct RotateCase {
    const char* name;
    Vec3 start;  // local Euler angles
    Vec3 euler;
    RotateMode mode;
    Vec3 atHalf;  // expected local Euler angles, read back in [0, 360)
    Vec3 atEnd;
};
void PrintTo(const RotateCase& c, std::ostream* out) { *out << c.name; }

class RotationModes : public TweenTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotationModes, HalfWayAndAtTheEnd) {
    const RotateCase& c = GetParam();
    node->SetLocalEulerAngles(c.start);
    LocalRotate(node, c.euler, 1.0f, c.mode).SetEase(Ease::Linear);
    Seconds(0.5f);
    ExpectNear(node->LocalEulerAngles(), c.atHalf, 0.05f);
    Seconds(0.5f);
    ExpectNear(node->LocalEulerAngles(), c.atEnd, 0.05f);
}

// The cases turn about y alone, so each rotation reads back as one clear angle. A turn of 540
// passes 270 at half time and ends at 540 - 360 = 180. The added turn starts at 90 and passes 90 +
// 90 = 180, and the negative one passes -45, read back as 315.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationModes,
    ::testing::Values(
        // 270 is 90 the other way: the shortest way passes 315.
        RotateCase{"fastShortestWay", {0, 0, 0}, {0, 270, 0}, RotateMode::Fast, {0, 315, 0}, {0, 270, 0}},
        RotateCase{"beyond360TakesTheLongWay", {0, 0, 0}, {0, 270, 0}, RotateMode::FastBeyond360, {0, 135, 0},
                   {0, 270, 0}},
        RotateCase{"beyond360TurnsOneAndAHalf", {0, 0, 0}, {0, 540, 0}, RotateMode::FastBeyond360, {0, 270, 0},
                   {0, 180, 0}},
        // Added to the current rotation: a half turn from 90 keeps going through 180.
        RotateCase{"addHalfTurn", {0, 90, 0}, {0, 180, 0}, RotateMode::LocalAxisAdd, {0, 180, 0}, {0, 270, 0}},
        RotateCase{"addNegative", {0, 0, 0}, {0, -90, 0}, RotateMode::WorldAxisAdd, {0, 315, 0}, {0, 270, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTweens, AddedTurnsAboutOwnOrWorldAxes) {
    // Pitched down by 90: its own up axis is the world's forward.
    Node* own = scene.CreateNode("own");
    Node* world = scene.CreateNode("world");
    // This pitch points both forward directions straight down, so the two modes give different
    // answers for the same angles: a spin about the node's own up axis swings the downward axis to
    // the side, while a turn about the vertical leaves it in place.
    own->SetEulerAngles({90, 0, 0});
    world->SetEulerAngles({90, 0, 0});
    Rotate(own, {0, 90, 0}, 0.5f, RotateMode::LocalAxisAdd);
    Rotate(world, {0, 90, 0}, 0.5f, RotateMode::WorldAxisAdd);
    Seconds(0.5f);
    ExpectNear(own->Forward(), math::kRight);  // spun about its own up, the world's forward
    ExpectNear(world->Forward(), math::kDown);  // a turn about world up leaves a downward axis alone
}

TEST_F(TransformTweens, RelativeRotationAddsAnglesAndTakesTheShortWay) {
    node->SetLocalEulerAngles({0, 30, 0});
    // SetRelative makes the angles an offset, so the goal is 30 + 60 = 90 and the half-way value
    // 60. Without it the turn would run from 30 to 60 and read 45 at half time.
    LocalRotate(node, {0, 60, 0}, 1.0f).SetRelative().SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(node->LocalEulerAngles().y, 60.0f, 0.05f);
    Seconds(0.5f);
    EXPECT_NEAR(node->LocalEulerAngles().y, 90.0f, 0.05f);
}

TEST_F(TransformTweens, WorldRotationUnderATurnedParent) {
    Node* parent = scene.CreateNode("parent");
    parent->SetEulerAngles({0, 90, 0});
    Node* child = scene.CreateNode("child", parent);
    // The goal is a world angle. Under a parent turned by 90 the child needs a local turn of 45 -
    // 90 = -45, which reads back as 315.
    Rotate(child, {0, 45, 0}, 0.5f);
    Seconds(0.5f);
    ExpectNear(child->EulerAngles(), {0, 45, 0}, 0.05f);
    ExpectNear(child->LocalEulerAngles(), {0, 315, 0}, 0.05f);
}

TEST_F(TransformTweens, LookAtAndForwardTurnToTheirDirection) {
    Node* looker = scene.CreateNode("looker");
    looker->SetPosition({1, 0, 1});
    // LookAt takes a point in the world: from {1, 0, 1} to {1, 0, -4} the direction is -z, a half
    // turn from the start. Such a turn has no single shortest way, so only its end is checked.
    // Forward takes a direction instead, and its quarter turn can also be checked half-way.
    LookAt(looker, {1, 0, -4}, 1.0f);
    Forward(node, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    ExpectNear(node->Forward(), glm::normalize(Vec3{1, 0, 1}));  // half-way between +z and +x
    Seconds(0.5f);
    ExpectNear(looker->Forward(), {0, 0, -1});
    ExpectNear(node->Forward(), {1, 0, 0});
}

TEST_F(TransformTweens, ScaleUniformAndPerAxis) {
    Node* other = scene.CreateNode("other");
    other->SetLocalScale({2, 3, 4});
    // The first number is the scale for all three axes and the second the duration. The node
    // beside it starts with three different scales, so a ScaleY that touched another axis would
    // show.
    Scale(node, 0.5f, 0.5f);
    ScaleY(other, 1.1f, 0.5f);
    Seconds(0.5f);
    ExpectNear(node->LocalScale(), Vec3{0.5f});
    ExpectNear(other->LocalScale(), {2, 1.1f, 4});
}

// ---- shakes and punches ----

struct WobbleCase {
    const char* name;
    // Builds the tween on the given node, so one test body can drive each kind of shake and punch.
    // Each case lasts 1 s, which the fixed times in the test depend on.
    std::function<Tween(Node*)> start;
    // Measures how far the node is from a reference node: a distance for position and scale, an
    // angle in degrees for rotation. minSwing and maxSwing are in the same unit.
    float (*swing)(const Node* now, const Node* start);
    float minSwing;  // the largest swing away from the start must reach this
    float maxSwing;  // and never pass this
};
void PrintTo(const WobbleCase& c, std::ostream* out) { *out << c.name; }

float PositionSwing(const Node* n, const Node* s) { return glm::length(n->LocalPosition() - s->LocalPosition()); }
float ScaleSwing(const Node* n, const Node* s) { return glm::length(n->LocalScale() - s->LocalScale()); }
float RotationSwing(const Node* n, const Node* s) { return math::Angle(n->LocalRotation(), s->LocalRotation()); }

class Wobbles : public TweenTest, public ::testing::WithParamInterface<WobbleCase> {};

TEST_P(Wobbles, SwingWithinTheirStrengthAndComeBackToTheStart) {
    const WobbleCase& c = GetParam();
    // A second node holds the starting pose and is not tweened, so the swing can be measured
    // against it. The pose is not at the origin, so a wobble that settled on zero instead of on
    // its start would fail.
    Node* startPose = scene.CreateNode("start");
    for (Node* n : {node, startPose}) {
        n->SetLocalPosition({1, 2, 3});
        n->SetLocalEulerAngles({0, 30, 0});
    }
    float largest = 0.0f;
    // The swing is sampled once per update, so the largest sample can lie a little under the true
    // peak; the lower bounds leave room for that.
    Tween t = c.start(node).OnUpdate([&] { largest = std::max(largest, c.swing(node, startPose)); });
    Seconds(0.5f);
    EXPECT_TRUE(t.IsActive());
    Seconds(1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(c.swing(node, startPose), 0.0f, 1e-3f);
    EXPECT_GE(largest, c.minSwing);
    EXPECT_LE(largest, c.maxSwing);
}

// The upper bounds follow from the strengths. The punch of 0.5 on three axes has a length of 0.5 *
// sqrt(3), about 0.866, hence 0.87. The rotations get a small margin over their 20 degrees. The
// minimums make sure that a tween which barely moves does not pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wobbles,
    ::testing::Values(
        WobbleCase{"shakePosition", [](Node* n) { return ShakePosition(n, 1.0f, 0.5f, 10, 90); }, PositionSwing,
                   0.3f, 0.5f},
        WobbleCase{"shakePositionOneAxis", [](Node* n) { return ShakePosition(n, 1.0f, Vec3{0, 0.5f, 0}, 10, 5); },
                   PositionSwing, 0.3f, 0.5f},
        WobbleCase{"shakeRotation", [](Node* n) { return ShakeRotation(n, 1.0f, 20.0f, 10, 5); }, RotationSwing,
                   10.0f, 21.0f},
        WobbleCase{"shakeScale", [](Node* n) { return ShakeScale(n, 1.0f, 0.3f); }, ScaleSwing, 0.15f, 0.3f},
        WobbleCase{"punchPosition",
                   [](Node* n) { return PunchPosition(n, {0, 1, 0}, 1.0f, 4, 1).SetEase(Ease::Linear); },
                   PositionSwing, 0.99f, 1.001f},
        WobbleCase{"punchScale", [](Node* n) { return PunchScale(n, Vec3{0.5f}, 1.0f, 10, 0.5f); }, ScaleSwing,
                   0.5f, 0.87f},
        WobbleCase{"punchRotation",
                   [](Node* n) { return PunchRotation(n, {20, 0, 0}, 1.0f, 4, 1).SetEase(Ease::Linear); },
                   RotationSwing, 19.9f, 20.05f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTweens, PunchSwingsBackPastTheStartByItsElasticity) {
    PunchPosition(node, {0, 1, 0}, 1.0f, 4, 0.5f).SetEase(Ease::Linear);  // 4 swings of 0.25 s
    Seconds(0.25f);
    EXPECT_NEAR(node->LocalPosition().y, 1.0f, 1e-3f);
    Seconds(0.25f);
    // The swings fade by thirds: 1, 2/3, 1/3, and then 0 at the end. Each second swing goes the
    // other way and is scaled by the elasticity of 0.5, so this one reaches -0.5 * 2/3 and the
    // next one +1/3.
    EXPECT_NEAR(node->LocalPosition().y, -0.5f * 2.0f / 3.0f, 1e-3f);
    Seconds(0.25f);
    EXPECT_NEAR(node->LocalPosition().y, 1.0f / 3.0f, 1e-3f);
}

TEST_F(TransformTweens, ShakeFadesOutAndIsDeterministicForASeed) {
    // Each call builds its own engine and seeds the shared random numbers again, so no state from
    // an earlier recording can leak in. The new node starts at the origin, so a recorded position
    // is the swing itself.
    auto record = [](uint64_t seed, bool fadeOut) {
        engine::Engine engine;
        engine::Random::Seed(seed);
        Node* n = engine.GetScene().CreateNode("n");
        std::vector<Vec3> path;
        ShakePosition(n, 1.0f, 1.0f, 10, 90, fadeOut).SetEase(Ease::Linear).OnUpdate([&] {
            path.push_back(n->LocalPosition());
        });
        engine.RunFor(1.0f);
        return path;
    };
    auto first = record(42, true);
    EXPECT_EQ(first, record(42, true));
    EXPECT_NE(first, record(43, true));
    // Does not check its range, so the path must hold at least `to` samples. The 1 s shake gives
    // one per frame, and the windows 0 to 15 and 45 to 60 are its first and last quarters.
    auto largestIn = [](const std::vector<Vec3>& path, size_t from, size_t to) {
        float largest = 0;
        for (size_t i = from; i < to; ++i) largest = std::max(largest, glm::length(path[i]));
        return largest;
    };
    EXPECT_GT(largestIn(first, 0, 15), 2 * largestIn(first, 45, 60));
    auto steady = record(42, false);
    // Without the fade the last quarter still swings close to the full strength of 1, which shows
    // that the drop above comes from the fade and not from chance.
    EXPECT_GT(largestIn(steady, 45, 60), 0.8f);
}

TEST_F(TransformTweens, PunchLoopingForeverRestartsFromTheStart) {
    node->SetLocalEulerAngles({0, 0, 0});
    Tween wobble = PunchRotation(node, {20, 0, 0}, 2.0f, 4, 1).SetEase(Ease::Linear).SetLoops(-1);
    // The first swing peaks after 0.25 s here too, as in the 1 s punch with the same 4, so that
    // number does not divide up the whole duration. Had the loops failed to return to the start
    // angle, the 20 degrees would be off.
    Seconds(4.25f);  // 0.25 s into the third loop: the first swing
    // Euler angles read back from 0 up to 360, so a small backward swing would read near 360; the
    // signed form keeps the comparison with 20 meaningful.
    EXPECT_NEAR(math::NormalizeSignedAngle(node->LocalEulerAngles().x), 20.0f, 0.05f);
    wobble.Kill();
    EXPECT_FALSE(IsTweening(node));
}

// ---- any value through a getter and setter ----

TEST_F(TransformTweens, TypedValuesThroughGetterAndSetter) {
    Gauge* gauge = node->AddComponent<Gauge>();
    Color color = Color::white.WithAlpha(0);
    Vec2 offset{0, 0};
    Quat turn = math::kIdentity;
    gauge->count = 0;
    To(gauge, [gauge] { return gauge->count; }, [gauge](int v) { gauge->count = v; }, 25, 2.0f)
        .SetDelay(2.0f)
        .SetEase(Ease::Linear);
    // The getters and setters hold references to locals of this test, so these tweens must end
    // before it returns. They last 1 s and the test runs for 4 s.
    To(gauge, [&] { return color; }, [&](const Color& c) { color = c; }, Color{0, 1, 0, 1}, 1.0f)
        .SetEase(Ease::Linear);
    To([&] { return offset; }, [&](Vec2 v) { offset = v; }, Vec2{4, -2}, 1.0f).SetEase(Ease::Linear);
    To([&] { return turn; }, [&](const Quat& q) { turn = q; }, math::Euler(0, 90, 0), 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(color.g, 1.0f, 1e-3f);
    EXPECT_NEAR(color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(offset.x, 2.0f, 1e-3f);
    EXPECT_NEAR(math::EulerAngles(turn).y, 45.0f, 0.05f);
    EXPECT_EQ(gauge->count, 0);  // still in its delay
    Seconds(2.5f);               // 1 s into the count: whole numbers only
    // The count starts after its 2 s delay, so at 3.0 s it is half-way: 12.5, which is written as
    // 13 and not cut down to 12.
    EXPECT_EQ(gauge->count, 13);
    Seconds(1.0f);
    EXPECT_EQ(gauge->count, 25);
}

TEST_F(TransformTweens, FlashEaseOnAColourEndsOnItsOwnColour) {
    Color color{1, 0, 0, 1};
    std::vector<float> greens;
    To(node, [&] { return color; }, [&](const Color& c) { color = c; }, Color::gray, 0.4f)
        .SetEase(Ease::Flash, 8)
        .OnUpdate([&] { greens.push_back(color.g); });
    Seconds(0.5f);
    EXPECT_EQ(color, (Color{1, 0, 0, 1}));
    int peaks = 0;
    // This counts samples, not peaks. Each of the 8 flashes lasts 0.4 / 8 = 0.05 s, or 3 frames,
    // so the result is 4 only if a single frame per peak comes above 0.45. Another duration or
    // frame rate could change the count.
    for (float g : greens) peaks += g > 0.45f;
    EXPECT_EQ(peaks, 4);  // grey four times: every other flash turns back
}

TEST_F(TransformTweens, NullNodeGivesAnInactiveHandle) {
    // The setters are chained on the inactive handle and have to put up with it. The frames
    // stepped afterwards show that no half-made tween was left in the list, and the callback fails
    // the test if it is ever called.
    Tween t = MoveX(nullptr, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([] { FAIL(); });
    EXPECT_FALSE(t.IsActive());
    Frames(5);
}

}  // namespace
