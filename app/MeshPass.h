#pragma once
#include <epoxy/gl.h>

#include <map>
#include <tuple>
#include <vector>

#include "app/GlShader.h"
#include "app/MeshCache.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace kuji::app {

struct FrameStats;
struct SceneEnvironment;

// Lit procedural meshes, instanced: opaque meshes are grouped by shape, one draw call per
// shape; transparent ones are drawn one by one in the order given (back to front).
class MeshPass {
public:
    struct Instance {
        engine::Mat4 model{1.0f};
        engine::Color color = engine::Color::white;
        engine::Vec3 emission{0.0f};
        bool unlit = false;
        // Picture rectangle in the UI atlas: origin and extent of uv (0, 0)..(1, 1); zero extent:
        // no picture.
        engine::Vec4 pictureRect{0.0f};
    };

    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    bool Valid() const { return plain_.Valid() && pictured_.Valid(); }
    void Begin(const SceneEnvironment& environment, GLuint atlasTexture, FrameStats* stats);
    // `distance`: how far in front of the camera; the nearest shapes draw first so that what
    // they hide is never shaded.
    void AddOpaque(const engine::MeshShape& shape, const Instance& instance, float distance);
    void FlushOpaque();
    // Depth test on, depth writes off, alpha blended.
    void DrawTransparent(const engine::MeshShape& shape, const Instance& instance);
    // One instance with the program and state the caller set (another pass reading the same
    // vertex layout).
    void DrawWithBoundProgram(const engine::MeshShape& shape, const Instance& instance);

private:
    struct Placed {
        float distance;
        Instance instance;
    };
    struct Batch {
        const MeshCache::GpuMesh* mesh;
        std::vector<Placed> instances;
        int count = 0;
        float nearest = 0.0f;
        bool mirrored = false;
        bool picture = false;
    };
    static bool HasPicture(const Instance& instance);
    void Use(bool picture);
    void Draw(const MeshCache::GpuMesh& mesh, const float* data, int count, bool mirrored);
    static void Pack(const Instance& instance, std::vector<float>& out);

    GlShader plain_;     // meshes of one colour
    GlShader pictured_;  // meshes showing a picture of the atlas
    GLuint instanceBuffer_ = 0;
    MeshCache cache_;
    const SceneEnvironment* environment_ = nullptr;
    GLuint atlas_ = 0;
    FrameStats* stats_ = nullptr;
    // Mirrored instances (negative scale) turn their faces inside out, so they go apart; those
    // with a picture use the other program.
    std::map<std::tuple<const MeshCache::GpuMesh*, bool, bool>, Batch> opaque_;
    std::vector<float> scratch_;
    std::vector<Batch*> order_;
};

}  // namespace kuji::app
