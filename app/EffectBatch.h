#pragma once
#include <epoxy/gl.h>

#include <vector>

#include "app/GlShader.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace kuji::app {

struct FrameStats;
struct SceneEnvironment;

// Unlit textured triangles in world space on the UI atlas: particles, lines, blob shadows and
// world-space UI panels. Depth tested, never written; alpha or additive blending; fogged.
// Consecutive triangles with the same blending go out in one draw call.
class EffectBatch {
public:
    enum class Blend { Alpha, Additive };
    struct Vertex {
        float x, y, z;
        float u, v;
        uint8_t r, g, b, a;
    };

    EffectBatch();
    ~EffectBatch();
    EffectBatch(const EffectBatch&) = delete;
    EffectBatch& operator=(const EffectBatch&) = delete;

    bool Valid() const { return shader_.Valid(); }
    void Begin(const SceneEnvironment& environment, GLuint atlasTexture, FrameStats* stats);
    void SetBlend(Blend blend);
    // Pulls the next triangles towards the camera in depth, for decals lying on surfaces.
    void SetDepthBias(bool on);
    void Quad(const engine::Vec3 corners[4], const engine::Vec2 uvs[4], const engine::Color& color);
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void Flush();

    static Vertex MakeVertex(const engine::Vec3& p, const engine::Vec2& uv, const engine::Color& c);

private:
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    const SceneEnvironment* environment_ = nullptr;
    GLuint atlas_ = 0;
    FrameStats* stats_ = nullptr;
    Blend blend_ = Blend::Alpha;
    bool depthBias_ = false;
    std::vector<Vertex> vertices_;
};

}  // namespace kuji::app
