#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Bounds.h"
#include "engine/render/Frustum.h"
#include "engine/math/Ray.h"

namespace engine {

class RenderSystem;

// A perspective camera looking along its node's forward axis (+Z), up along the node's up axis.
//
// Spaces: viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right of the
// camera's `rect`; screen points are pixels from the bottom-left of the window; the z of a
// viewport or screen point is the distance in front of the camera along its forward axis.
// The aspect ratio follows the screen size that the app sets with SetScreenSize, unless SetAspect
// fixes one.
class Camera : public Component {
public:
    // Serialised fields.
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;        // cameras draw in increasing depth
    int cullingMask = -1;      // layers drawn: bit n for layer n
    Vec4 rect{0, 0, 1, 1};     // x, y, width, height of the window, in viewport units
    // World-space displacement applied while drawing only (camera shake): rays, viewport points
    // and the frustum keep to the node's pose. Not serialised.
    Vec3 drawOffset{0.0f};

    // The camera tagged "MainCamera" (else the first enabled one) of the current engine; may be null.
    static Camera* Main();

    // The window's drawable size in pixels, for every camera (default 1248 x 2688).
    static void SetScreenSize(int width, int height);  // values below 1 become 1
    static int ScreenWidth();
    static int ScreenHeight();

    float Aspect() const;  // width / height
    void SetAspect(float aspect);
    void ResetAspect();
    float PixelWidth() const;
    float PixelHeight() const;

    // World to camera space (x right, y up, z forward), and camera space to GL clip space
    // (depth -1 at the near plane to +1 at the far plane). Clip = Projection x View x world.
    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }
    // The same with `drawOffset` applied: what the window draws with.
    Mat4 DrawingViewMatrix() const;
    Mat4 DrawingViewProjectionMatrix() const { return ProjectionMatrix() * DrawingViewMatrix(); }

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    // A ray from the near plane through the viewport (or screen) point; z is ignored.
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    Frustum ViewFrustum() const { return Frustum::FromMatrix(ViewProjectionMatrix()); }
    // The box is in view or touches the view volume.
    bool CanSee(const Bounds& bounds) const { return ViewFrustum().Intersects(bounds); }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float TanHalfFov() const;
    Vec3 ViewportDirection(const Vec3& viewport) const;  // camera space, z = 1

    float aspect_ = 0.0f;  // 0: from the screen
    RenderSystem* system_ = nullptr;
};

}  // namespace engine
