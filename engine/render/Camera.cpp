/*
 * World, viewport and screen points are converted into one another from the node's pose, the field
 * of view and a screen size held per engine. The projection matrix and the point and ray functions
 * share TanHalfFov and Aspect, so what is drawn and what is picked agree. Only the drawing view
 * matrix includes drawOffset. While enabled, a camera is listed with its render system, which is
 * also where Main looks.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Serialization.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
struct ScreenSize {
    int width = 1248;
    int height = 2688;
};
EngineLocal<ScreenSize> screenSize;  // each engine has its own window (or none)
}  // namespace

Camera* Camera::Main() {
    // Checked first, so a call with no current engine gives null.
    if (!Engine::HasCurrent()) return nullptr;
    RenderSystem* system = Engine::Current().FindSystem<RenderSystem>();
    return system ? system->MainCamera() : nullptr;
}

void Camera::SetScreenSize(int width, int height) {
    // At least one pixel, since the size is later divided by.
    screenSize->width = std::max(1, width);
    screenSize->height = std::max(1, height);
}

int Camera::ScreenWidth() { return screenSize->width; }
int Camera::ScreenHeight() { return screenSize->height; }

// The floor keeps Aspect from dividing by zero when rect has no width or height.
float Camera::PixelWidth() const { return std::max(1e-6f, static_cast<float>(screenSize->width) * rect.z); }
float Camera::PixelHeight() const { return std::max(1e-6f, static_cast<float>(screenSize->height) * rect.w); }

float Camera::Aspect() const { return aspect_ > 0.0f ? aspect_ : PixelWidth() / PixelHeight(); }
// Zero means that the aspect follows the screen, so a negative value has the same effect as
// ResetAspect.
void Camera::SetAspect(float aspect) { aspect_ = std::max(0.0f, aspect); }
void Camera::ResetAspect() { aspect_ = 0.0f; }

float Camera::TanHalfFov() const {
    // Near 180 degrees the tangent runs off to infinity, and at 0 the divisions by it would fail.
    // A field of view of 60 gives about 0.577.
    float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return std::tan(0.5f * fov * math::kDeg2Rad);
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Node* node = GetNode();
    // The inverse of the node's pose: undo the position, then the rotation, whose conjugate is its
    // inverse for a unit quaternion. The node's scale plays no part.
    return glm::mat4_cast(glm::conjugate(node->Rotation())) * glm::translate(Mat4(1.0f), -node->Position());
}

Mat4 Camera::DrawingViewMatrix() const {
    const Node* node = GetNode();
    return glm::mat4_cast(glm::conjugate(node->Rotation())) *
           glm::translate(Mat4(1.0f), -(node->Position() + drawOffset));
}

Mat4 Camera::ProjectionMatrix() const {
    float nearPlane = std::max(1e-4f, nearClipPlane);
    // Keeps the far plane beyond the near one, as equal planes would divide by zero in the
    // projection.
    float farPlane = std::max(nearPlane * 1.001f, farClipPlane);
    // Turning the tangent back into an angle carries over the clamped field of view.
    return glm::perspectiveLH_NO(2.0f * std::atan(TanHalfFov()), Aspect(), nearPlane, farPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 local = Vec3(WorldToCameraMatrix() * Vec4(world, 1.0f));
    // A point in the camera's own plane would divide by zero, so z is nudged with its sign kept;
    // the returned z is the true one. Behind the camera z is negative and x and y come out
    // mirrored, so callers must check z. With 60 degrees, a point 5.77 up and 10 ahead lands at y
    // = 1, the top edge.
    float z = std::abs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
    float tanHalf = TanHalfFov();
    return {0.5f + 0.5f * local.x / (z * tanHalf * Aspect()), 0.5f + 0.5f * local.y / (z * tanHalf), local.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {(rect.x + v.x * rect.z) * static_cast<float>(screenSize->width),
            (rect.y + v.y * rect.w) * static_cast<float>(screenSize->height), v.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    // Undoes the mapping of WorldToScreenPoint: at x = 750 in a window 1000 wide, a rect starting
    // at 0.5 with width 0.5 gives 0.5.
    return {(screen.x / static_cast<float>(screenSize->width) - rect.x) / std::max(1e-6f, rect.z),
            (screen.y / static_cast<float>(screenSize->height) - rect.y) / std::max(1e-6f, rect.w), screen.z};
}

Vec3 Camera::ViewportDirection(const Vec3& viewport) const {
    float tanHalf = TanHalfFov();
    return {(2.0f * viewport.x - 1.0f) * tanHalf * Aspect(), (2.0f * viewport.y - 1.0f) * tanHalf, 1.0f};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const Node* node = GetNode();
    // The direction has z = 1, so multiplying by viewport.z gives a depth along the forward axis,
    // not a distance along the ray.
    return node->Position() + node->Rotation() * (ViewportDirection(viewport) * viewport.z);
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    const Node* node = GetNode();
    Vec3 direction = ViewportDirection(viewport);
    Quat rotation = node->Rotation();
    // The origin uses the direction before it is normalised, since only with z = 1 does the
    // scaling land on the near plane.
    return {node->Position() + rotation * (direction * nearClipPlane), glm::normalize(rotation * direction)};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() {
    // Remembered so that OnDisable leaves the same system it joined; with none, both calls do
    // nothing more.
    system_ = RenderSystem::Of(*this);
    if (system_) system_->Add(this);
}

void Camera::OnDisable() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

KUJI_REGISTER_COMPONENT(Camera) {
    // aspect_ is not among the registered fields, so an aspect fixed with SetAspect is run-time
    // state.
    type.Base<Component>()
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect);
}

}  // namespace engine
