#pragma once
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace kuji::app {

class GlShader;

// What every 3D pass of one camera shares: the view, the lights and the fog.
struct SceneEnvironment {
    static constexpr int kMaxDirectional = 4;
    static constexpr int kMaxPoint = 8;

    engine::Mat4 viewProjection{1.0f};
    engine::Vec3 cameraPosition{0.0f};
    engine::Vec3 cameraRight{1, 0, 0};
    engine::Vec3 cameraUp{0, 1, 0};
    engine::Vec3 cameraForward{0, 0, 1};

    engine::Vec3 ambient{0.45f};
    int directionalCount = 0;
    engine::Vec3 directionalDirection[kMaxDirectional];  // where the light travels
    engine::Vec3 directionalColor[kMaxDirectional];
    int pointCount = 0;
    engine::Vec4 pointPositionRange[kMaxPoint];
    engine::Vec3 pointColor[kMaxPoint];

    // A light fog: nothing before `fogStart`, rising to `fogMax` at `fogEnd` (world units in
    // front of the camera, along its view), towards the sky's horizon colour.
    engine::Vec3 fogColor{0.7f, 0.8f, 0.9f};
    float fogStart = 30.0f;
    float fogEnd = 140.0f;
    float fogMax = 0.65f;

    // Sets the shared uniforms (uViewProjection, uCameraPosition, uFog*, lights) on `shader`.
    void Apply(GlShader& shader, bool withLights) const;
};

}  // namespace kuji::app
