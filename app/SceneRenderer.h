#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/DistortionPass.h"
#include "app/EffectBatch.h"
#include "app/GlShader.h"
#include "app/MeshPass.h"
#include "app/SceneEnvironment.h"
#include "app/UiRenderer.h"
#include "app/WindowLayout.h"

namespace engine {
class Camera;
class Engine;
class LineRenderer;
class Node;
class ParticleSystemRenderer;
class Renderer;
class RenderSystem;
}  // namespace engine

namespace kuji::app {

class PictureAtlas;
class UiAtlas;
struct FrameStats;

// The 3D view: for every camera in depth order, a sky, the opaque meshes (instanced by shape),
// blob shadows, then transparent meshes, particles and lines back to front within their sorting
// layer and order (distortion meshes among them, moving what was drawn before them), then
// world-space UI panels.
//
// Blob shadows: a soft dark disc on the ground under every node that is tagged "Player" or
// "Enemy" or sits on the layer named "Enemy" (the topmost such node of a subtree casts one blob,
// at its own position, sized by the meshes below it), and under every renderer whose material
// has a "_BlobShadow" radius.
class SceneRenderer {
public:
    SceneRenderer(UiAtlas& atlas, PictureAtlas& pictures);
    ~SceneRenderer();

    bool Valid() const { return meshes_.Valid() && effects_.Valid() && sky_.Valid() && distortion_.Valid(); }
    // False when the scene has no camera (nothing 3D was drawn; the area was cleared).
    bool Draw(engine::Engine& engine, const PixelRect& area, const std::vector<UiRenderer::Vertex>& worldUi, FrameStats& stats);

    // The sky colours of a camera background: the top, and the horizon (also the fog colour).
    static engine::Color SkyTop(const engine::Color& background);
    static engine::Color SkyHorizon(const engine::Color& background);

private:
    struct Blob {
        engine::Vec3 position;  // on the ground under the caster
        engine::Bounds extent;  // world box of what casts it
    };
    struct QueuedDraw {
        engine::Renderer* renderer;
        float distance;
        int sequence;
    };

    void DrawCamera(engine::RenderSystem& system, engine::Camera& camera, const PixelRect& area, bool first,
                    const std::vector<UiRenderer::Vertex>& worldUi, FrameStats& stats);
    void BuildEnvironment(engine::RenderSystem& system, engine::Camera& camera);
    void DrawSky(const engine::Color& background);
    void CollectBlob(engine::Renderer& renderer, const engine::Bounds& bounds, float materialRadius);
    void DrawBlobs(FrameStats& stats);
    void DrawParticles(engine::ParticleSystemRenderer& renderer, FrameStats& stats);
    void DrawLine(engine::LineRenderer& renderer, FrameStats& stats);
    void DrawWorldUi(const std::vector<UiRenderer::Vertex>& worldUi);
    MeshPass::Instance InstanceFor(engine::Renderer& renderer, const struct MaterialLook& look);
    engine::Vec2 PictureUv(const std::string& picture, engine::Vec2 normalised, bool& found);

    UiAtlas& atlas_;
    PictureAtlas& pictures_;
    MeshPass meshes_;
    EffectBatch effects_;
    DistortionPass distortion_;
    GlShader sky_;
    GLuint skyVao_ = 0;
    SceneEnvironment environment_;
    std::unordered_map<engine::Node*, size_t> blobIndex_;
    std::vector<Blob> blobs_;
    std::vector<QueuedDraw> queue_;
    int enemyLayer_ = -1;
};

}  // namespace kuji::app
