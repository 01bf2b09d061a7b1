/*
 * Checks how a camera turns its pose, lens and screen size into rays, viewport and screen points,
 * matrices and a view frustum, and which camera counts as the main one. The base fixture puts one
 * camera with a vertical field of view of 60 degrees into a fresh engine, on a portrait screen. A
 * derived fixture then moves and turns that camera, so the geometric tests run once for each
 * listed pose. Expected values come from the node's own axes or from trigonometry, and the
 * conversions are also checked against each other.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace {

using engine::Bounds;
using engine::Camera;
using engine::Vec3;
namespace math = engine::math;

float AngleBetween(const Vec3& a, const Vec3& b) { return math::Angle(a, b); }

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // Set through a static function, so it is shared by all cameras and outlives a test. It
        // has to be set again here because the aspect test changes it.
        Camera::SetScreenSize(1000, 2000);  // portrait, aspect 0.5
        node = engine.GetScene().CreateNode("Camera");
        camera = node->AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        camera->nearClipPlane = 0.5f;
        camera->farClipPlane = 100.0f;
    }

    // Holds the scene in which the node and camera below are created; the fixture only points at
    // those two and does not delete them.
    engine::Engine engine;
    engine::Node* node = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, AspectFollowsTheScreenUnlessFixed) {
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.5f);
    Camera::SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1920.0f / 1080.0f);
    camera->rect = {0, 0, 0.5f, 1};  // the left half
    EXPECT_FLOAT_EQ(camera->Aspect(), 960.0f / 1080.0f);
    // A fixed aspect wins over both the screen and the rect. Resetting must go back to the value
    // for the current ones, 960 / 1080, not to an earlier result.
    camera->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->Aspect(), 960.0f / 1080.0f);
}

struct Pose {
    Vec3 position;
    Vec3 euler;
};

void PrintTo(const Pose& p, std::ostream* os) {
    *os << "at (" << p.position.x << ", " << p.position.y << ", " << p.position.z << ") turned (" << p.euler.x
        << ", " << p.euler.y << ", " << p.euler.z << ")";
}

class CameraPoseTest : public CameraTest, public ::testing::WithParamInterface<Pose> {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        node->SetPosition(GetParam().position);
        node->SetEulerAngles(GetParam().euler);
    }
};

// A ray starts on the near plane and not at the eye, hence the offset of 0.5 along the view.
TEST_P(CameraPoseTest, RayThroughTheViewportCentreRunsAlongTheViewFromTheNearPlane) {
    engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
    EXPECT_NEAR(glm::length(ray.direction - node->Forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(ray.origin - (node->Position() + node->Forward() * 0.5f)), 0.0f, 1e-4f);
    // The screen centre is the same ray.
    engine::Ray screen = camera->ScreenPointToRay({500.0f, 1000.0f, 0.0f});
    EXPECT_NEAR(glm::length(screen.direction - ray.direction), 0.0f, 1e-5f);
}

TEST_P(CameraPoseTest, TopEdgeRayIsHalfTheFieldOfViewAboveTheCentre) {
    engine::Ray top = camera->ViewportPointToRay({0.5f, 1.0f, 0.0f});
    EXPECT_NEAR(AngleBetween(top.direction, node->Forward()), 30.0f, 1e-2f);
    // The angle has no sign, so the dot product is what tells up from down.
    EXPECT_GT(glm::dot(top.direction, node->Up()), 0.0f);
    engine::Ray right = camera->ViewportPointToRay({1.0f, 0.5f, 0.0f});
    // The aspect of 0.5 scales the tangent and not the angle: atan(tan(30) * 0.5) is about 16.1
    // degrees, not 15.
    float horizontalHalf = math::kRad2Deg * std::atan(std::tan(30.0f * math::kDeg2Rad) * 0.5f);
    EXPECT_NEAR(AngleBetween(right.direction, node->Forward()), horizontalHalf, 1e-2f);
    EXPECT_GT(glm::dot(right.direction, node->Right()), 0.0f);
}

TEST_P(CameraPoseTest, ViewportAndWorldPointsRoundTrip) {
    // x and y run from 0 to 1 across the view and z is the depth in front of the camera, so {0, 0,
    // 2} is the lower left corner at depth 2.
    for (Vec3 viewport : {Vec3{0.5f, 0.5f, 10}, Vec3{0, 0, 2}, Vec3{1, 1, 50}, Vec3{0.25f, 0.8f, 7}}) {
        Vec3 world = camera->ViewportToWorldPoint(viewport);
        Vec3 back = camera->WorldToViewportPoint(world);
        EXPECT_NEAR(glm::length(back - viewport), 0.0f, 1e-3f) << viewport.x << "," << viewport.y;
        // The ray through that viewport point passes through the world point.
        engine::Ray ray = camera->ViewportPointToRay(viewport);
        Vec3 toPoint = world - ray.origin;
        EXPECT_NEAR(AngleBetween(toPoint, ray.direction), 0.0f, 0.05f);
        // Drawing agrees: the projection puts the point at the same place.
        engine::Vec4 clip = camera->ViewProjectionMatrix() * engine::Vec4(world, 1.0f);
        // Dividing by w gives -1 to 1, which is moved to the viewport's 0 to 1: -0.5 becomes 0.25.
        // Only x and y are compared, as depth is measured differently in clip space.
        EXPECT_NEAR(0.5f * (clip.x / clip.w + 1.0f), viewport.x, 1e-3f);
        EXPECT_NEAR(0.5f * (clip.y / clip.w + 1.0f), viewport.y, 1e-3f);
    }
}

// Boxes are laid out relative to the camera and carried into the world by its pose, so one table
// serves all the poses.
TEST_P(CameraPoseTest, FrustumHoldsBoxesInViewAndNotOthers) {
    struct Box {
        const char* name;
        Vec3 centre;  // camera space: x right, y up, z forward
        Vec3 extents;
        bool visible;
    };
    // The depth cases work against near 0.5 and far 100: a box at 101 with extent 2 reaches back
    // to 99 and is seen, one at 0.4 with extent 0.2 reaches 0.6 and is seen, one at 0.1 with
    // extent 0.1 ends at 0.2 and is not.
    const Box boxes[] = {
        {"AheadCentre", {0, 0, 10}, {1, 1, 1}, true},
        {"Behind", {0, 0, -10}, {1, 1, 1}, false},
        {"BeyondFar", {0, 0, 120}, {1, 1, 1}, false},
        {"PastFarButReaching", {0, 0, 101}, {0, 0, 2}, true},
        {"FarRight", {20, 0, 10}, {1, 1, 1}, false},  // half width at 10 m is about 2.9
        {"AcrossRightEdge", {3.5f, 0, 10}, {1, 1, 1}, true},
        {"AboveTop", {0, 9, 10}, {1, 1, 1}, false},   // half height at 10 m is about 5.8
        {"AcrossNearPlane", {0, 0, 0.4f}, {0.2f, 0.2f, 0.2f}, true},
        {"BeforeNearPlane", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
        {"AroundTheCamera", {0, 0, 0}, {50, 50, 50}, true},
    };
    for (const Box& box : boxes) {
        Vec3 centre = node->Position() + node->Rotation() * box.centre;
        // An axis box holding the rotated box's corners.
        Vec3 extents{0.0f};
        // The three lowest bits of i pick the sign on each axis, which gives all eight corners.
        for (int i = 0; i < 8; ++i) {
            Vec3 corner{(i & 1 ? 1.f : -1.f) * box.extents.x, (i & 2 ? 1.f : -1.f) * box.extents.y,
                        (i & 4 ? 1.f : -1.f) * box.extents.z};
            extents = glm::max(extents, glm::abs(node->Rotation() * corner));
        }
        // A tilted camera sees the box's larger axis box: only boxes in view stay certain.
        bool exact = std::abs(extents.x * extents.y * extents.z - box.extents.x * box.extents.y * box.extents.z) < 1e-3f;
        // Pitched by 20 degrees, a unit box grows to about 1.28 in y and z and might reach into
        // view, so its expected absence is not tested. A quarter turn about y keeps the volume,
        // and the box stays in the test.
        if (!box.visible && !exact) continue;
        EXPECT_EQ(camera->CanSee(Bounds{centre, extents}), box.visible) << box.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraPoseTest,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}}, Pose{{0, 2, -10}, {0, 0, 0}},
                                           Pose{{5, 1, 3}, {20, 0, 0}}, Pose{{-3, 4, 8}, {10, 135, 0}},
                                           Pose{{0, 0, 0}, {0, 90, 0}}));

// Inside is the positive side of every plane. The normals must have unit length for SignedDistance
// to be a true distance.
TEST_F(CameraTest, FrustumPlanesFaceInwards) {
    engine::Frustum frustum = camera->ViewFrustum();
    Vec3 inside{0, 0, 10};
    for (const engine::Plane& plane : frustum.Planes()) {
        EXPECT_GT(plane.SignedDistance(inside), 0.0f);
        EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(frustum.GetPlane(engine::Frustum::Near).SignedDistance({0, 0, 0.5f}), 0.0f, 1e-3f);
    EXPECT_NEAR(frustum.GetPlane(engine::Frustum::Far).SignedDistance({0, 0, 100.0f}), 0.0f, 1e-2f);
}

// An untagged camera serves as long as no usable tagged one exists. A disabled component and an
// inactive node both rule a camera out, and with none left the result is null.
TEST_F(CameraTest, MainCameraPrefersTheTaggedOneAndSkipsDisabledOnes) {
    EXPECT_EQ(Camera::Main(), camera);
    auto* tagged = engine.GetScene().CreateNode("Game Camera");
    tagged->SetTag("MainCamera");
    auto* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), camera);
    node->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, DrawOffsetMovesOnlyTheDrawingView) {
    node->SetPosition({1, 2, 3});
    camera->drawOffset = {0.5f, 0, 0};
    // The drawing view sits at (1.5, 2, 3), so the point is straight ahead at depth 10 - 3 = 7.
    // Rays and viewport points below still use the node's unshifted position.
    Vec3 seen = Vec3(camera->DrawingViewMatrix() * engine::Vec4(1.5f, 2, 10, 1));
    EXPECT_NEAR(glm::length(seen - Vec3{0, 0, 7}), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(camera->ViewportPointToRay({0.5f, 0.5f, 0}).origin - Vec3{1, 2, 3.5f}), 0.0f, 1e-5f);
    EXPECT_NEAR(camera->WorldToViewportPoint({1, 2, 10}).x, 0.5f, 1e-5f);
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeft) {
    node->SetPosition({0, 0, 0});
    // On the 1000 x 2000 screen, 0.25 and 0.75 become 250 and 1500 pixels, while z stays the depth
    // and is not scaled.
    Vec3 screen = camera->WorldToScreenPoint(camera->ViewportToWorldPoint({0.25f, 0.75f, 5.0f}));
    EXPECT_NEAR(screen.x, 250.0f, 0.1f);
    EXPECT_NEAR(screen.y, 1500.0f, 0.1f);
    EXPECT_NEAR(screen.z, 5.0f, 1e-4f);
}

}  // namespace
