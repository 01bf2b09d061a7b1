/*
 * Draws the 3D view, one camera after another in the order the render system lists them. For a
 * camera it fills the environment, splits the renderers into opaque meshes and a queue of
 * see-through meshes, particles and lines, and gathers ground shadows along the way. Then it draws
 * the opaque meshes, the shadows, the sorted queue and last the world UI. The environment, shadow
 * list and queue are members reused between cameras, so DrawCamera refills them before anything
 * reads them. Effects are batched, so they must be flushed before a queued mesh is drawn.
 */
#include "app/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/FrameStats.h"
#include "app/MaterialLook.h"
#include "app/PictureAtlas.h"
#include "app/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace kuji::app {

namespace {
// Lets Draw pick between two const vectors by reference; a temporary empty one would force a copy
// of the UI vertices.
const std::vector<UiRenderer::Vertex> kNoWorldUi;
}  // namespace

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

// Needs no vertex buffer: the vertex numbers 0, 1 and 2 give the points (-1, -1), (3, -1) and (-1,
// 3), a triangle whose clipped part fills the viewport. Inside it vHeight runs from 0 at the
// bottom to 1 at the top.
const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    // Drawn first and without depth: whatever the meshes leave uncovered shows it.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0);
}
)";

// The default look when a scene has no light: sun from above, behind the right shoulder.
const Vec3 kDefaultSunDirection = glm::normalize(Vec3{-0.35f, -1.0f, 0.45f});

bool CastsBlob(const engine::Node& node, int enemyLayer) {
    return node.CompareTag("Player") || node.CompareTag("Enemy") || (enemyLayer >= 0 && node.Layer() == enemyLayer);
}

// The topmost node from `node` up that casts a blob, or null.
engine::Node* BlobOwner(engine::Node* node, int enemyLayer) {
    // The walk goes on to the top instead of stopping at the first match, so a tagged body and a
    // tagged node under it share one owner and one shadow.
    engine::Node* owner = nullptr;
    for (engine::Node* up = node; up; up = up->Parent())
        if (CastsBlob(*up, enemyLayer)) owner = up;
    return owner;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Red is darkened most and blue least, so the top turns deeper and bluer: a background of (0.19,
// 0.30, 0.47) becomes about (0.16, 0.26, 0.45).
Color SceneRenderer::SkyTop(const Color& background) {
    return {background.r * 0.85f, background.g * 0.88f, background.b * 0.95f, 1.0f};
}

// Also used as the fog colour, so far meshes fade into the lower sky. A red of 0.19 becomes 0.19 +
// 0.4 * 0.81 = 0.51.
Color SceneRenderer::SkyHorizon(const Color& background) {
    return Color::Lerp(background, Color::white, 0.4f).WithAlpha(1.0f);
}

SceneRenderer::SceneRenderer(UiAtlas& atlas, PictureAtlas& pictures) : atlas_(atlas), pictures_(pictures) {
    sky_.Define("sky", kSkyVertex, kSkyFragment);
    // It holds no attributes, but the core profile refuses to draw without a bound vertex array.
    glGenVertexArrays(1, &skyVao_);
}

SceneRenderer::~SceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::Draw(engine::Engine& engine, const PixelRect& area, const std::vector<UiRenderer::Vertex>& worldUi,
                         FrameStats& stats) {
    engine::RenderSystem* system = engine.FindSystem<engine::RenderSystem>();
    std::vector<engine::Camera*> cameras;
    if (system) cameras = system->CamerasByDepth();
    if (cameras.empty()) {
        Color background{0.19f, 0.30f, 0.47f, 1.0f};
        glViewport(area.x, area.y, area.width, area.height);
        DrawSky(background);
        return false;
    }
    // World-space UI goes with the last camera: what it draws stays on screen.
    for (size_t i = 0; i < cameras.size(); ++i)
        DrawCamera(*system, *cameras[i], area, i == 0, i + 1 == cameras.size() ? worldUi : kNoWorldUi, stats);
    return true;
}

void SceneRenderer::DrawSky(const Color& background) {
    Color top = SkyTop(background), horizon = SkyHorizon(background);
    glDisable(GL_DEPTH_TEST);
    // Turned back on at the end, since a depth clear obeys the mask too and later cameras clear
    // depth.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    glUniform3f(sky_.Uniform("uTop"), top.r, top.g, top.b);
    glUniform3f(sky_.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::BuildEnvironment(engine::RenderSystem& system, engine::Camera& camera) {
    SceneEnvironment& env = environment_;
    engine::Node* node = camera.GetNode();
    // The shake offset moves the eye for this drawing only.
    Mat4 view = camera.WorldToCameraMatrix() * glm::translate(Mat4(1.0f), -camera.drawOffset);
    // Moving the world by -drawOffset equals moving the eye by +drawOffset, so the position below
    // adds the same offset to keep lighting and distances in step with the picture.
    env.viewProjection = camera.ProjectionMatrix() * view;
    env.cameraPosition = node->Position() + camera.drawOffset;
    env.cameraRight = node->Right();
    env.cameraUp = node->Up();
    env.cameraForward = node->Forward();
    Color horizon = SkyHorizon(camera.backgroundColor);
    env.fogColor = {horizon.r, horizon.g, horizon.b};
    // The fog must end by the far plane: a far plane at 50 gives a fog from 25 to 50, one at 1000
    // keeps 30 to 140.
    env.fogEnd = std::min(140.0f, camera.farClipPlane);
    env.fogStart = std::min(30.0f, env.fogEnd * 0.5f);

    env.directionalCount = 0;
    env.pointCount = 0;
    for (engine::Light* light : system.Lights()) {
        Vec3 color = Vec3{light->color.r, light->color.g, light->color.b} * light->intensity;
        if (light->type == engine::LightType::Directional) {
            // Skips on rather than ending the loop: the other kind of light may still have room.
            if (env.directionalCount == SceneEnvironment::kMaxDirectional) continue;
            env.directionalDirection[env.directionalCount] = glm::normalize(light->GetNode()->Forward());
            env.directionalColor[env.directionalCount++] = color;
        } else {  // spots light like points: the cone is not drawn
            if (env.pointCount == SceneEnvironment::kMaxPoint) continue;
            env.pointPositionRange[env.pointCount] = engine::Vec4(light->GetNode()->Position(), light->range);
            env.pointColor[env.pointCount++] = color;
        }
    }
    Vec3 sky{camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b};
    if (env.directionalCount == 0 && env.pointCount == 0) {
        env.directionalDirection[0] = kDefaultSunDirection;
        env.directionalColor[0] = Vec3{0.75f, 0.72f, 0.66f};
        env.directionalCount = 1;
    }
    env.ambient = glm::mix(Vec3{0.42f}, sky, 0.3f);
}

// Maps a position inside a picture, (0, 0) at its lower left, to atlas coordinates. The atlas runs
// from the top, so y is turned over: 0 gives uvMax.y and 1 gives uvMin.y. An empty or unknown name
// falls back to the atlas's white region, so the vertex colour alone shows, and sets found to
// false.
engine::Vec2 SceneRenderer::PictureUv(const std::string& picture, Vec2 normalised, bool& found) {
    const PictureAtlas::Entry* entry = picture.empty() ? nullptr : pictures_.Find(picture);
    found = entry != nullptr;
    const UiAtlas::Region& r = entry ? entry->region : atlas_.White();
    return {r.uvMin.x + (r.uvMax.x - r.uvMin.x) * normalised.x, r.uvMin.y + (r.uvMax.y - r.uvMin.y) * (1.0f - normalised.y)};
}

MeshPass::Instance SceneRenderer::InstanceFor(engine::Renderer& renderer, const MaterialLook& look) {
    MeshPass::Instance instance;
    instance.model = renderer.GetNode()->LocalToWorld();
    // Blend offset and scale are multiplied on the right, so they act in mesh space before the
    // node's transform, the same way the portraits place their parts.
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(&renderer))
        instance.model = instance.model * glm::translate(Mat4(1.0f), skinned->BlendedOffset()) *
                         glm::scale(Mat4(1.0f), skinned->BlendedScale());
    instance.color = look.color;
    instance.emission = look.emission;
    instance.unlit = look.unlit;
    if (!look.picture.empty()) {
        if (const PictureAtlas::Entry* entry = pictures_.Find(look.picture)) {
            // Mesh uv (0, 0) is the picture's lower-left; atlas rows run from the top.
            const UiAtlas::Region& r = entry->region;
            // The height is negative to turn the picture over: for v from 0.25 to 0.5 the
            // rectangle starts at 0.5 and has height -0.25, so mesh v = 1 lands on 0.25.
            instance.pictureRect = {r.uvMin.x, r.uvMax.y, r.uvMax.x - r.uvMin.x, r.uvMin.y - r.uvMax.y};
        }
    }
    return instance;
}

// Records a ground shadow for a mesh. A radius from the material makes a shadow of its own under
// the mesh; otherwise the mesh joins the shadow of its topmost casting node, and a mesh with no
// such node gets none.
void SceneRenderer::CollectBlob(engine::Renderer& renderer, const engine::Bounds& bounds, float materialRadius) {
    if (materialRadius > 0.0f) {
        engine::Bounds disc{bounds.center, {materialRadius, 0.0f, materialRadius}};
        blobs_.push_back({{bounds.center.x, bounds.Min().y, bounds.center.z}, disc});
        return;
    }
    engine::Node* owner = BlobOwner(renderer.GetNode(), enemyLayer_);
    if (!owner) return;
    // emplace keeps an existing entry and returns it, so the first mesh of an owner creates the
    // shadow and later ones widen it. Indices are stored because pointers into blobs_ would break
    // when it grows.
    auto [it, added] = blobIndex_.emplace(owner, blobs_.size());
    if (added) blobs_.push_back({owner->Position(), bounds});
    else blobs_[it->second].extent.Encapsulate(bounds);
}

void SceneRenderer::DrawBlobs(FrameStats& stats) {
    effects_.SetBlend(EffectBatch::Blend::Alpha);
    effects_.SetDepthBias(true);
    bool found = false;
    Vec2 uv[4] = {PictureUv("Shadow", {0, 0}, found), PictureUv("Shadow", {1, 0}, found), PictureUv("Shadow", {1, 1}, found),
                  PictureUv("Shadow", {0, 1}, found)};
    // With half-extents of 0.5 the shadow's half-width is 0.5 * 0.8 + 0.15 = 0.55; the clamp keeps
    // it between 0.2 and 4.
    for (const Blob& blob : blobs_) {
        // As wide as what casts it seen from above, a little more so it shows around the feet.
        float r = std::clamp(std::max(blob.extent.extents.x, blob.extent.extents.z) * 0.8f + 0.15f, 0.2f, 4.0f);
        // Under the caster's lowest point: a crate's centre or a jumping body is not the ground.
        Vec3 c{blob.position.x, std::min(blob.position.y, blob.extent.Min().y) + 0.02f, blob.position.z};
        Vec3 corners[4] = {c + Vec3{-r, 0, -r}, c + Vec3{r, 0, -r}, c + Vec3{r, 0, r}, c + Vec3{-r, 0, r}};
        effects_.Quad(corners, uv, {0.0f, 0.0f, 0.05f, 0.5f});
        ++stats.blobs;
    }
    effects_.Flush();
    effects_.SetDepthBias(false);
}

// Turns live particles into camera-facing quads in the effect batch. It does not flush: DrawCamera
// does so before a queued mesh and after the queue.
void SceneRenderer::DrawParticles(engine::ParticleSystemRenderer& renderer, FrameStats& stats) {
    engine::ParticleSystem* system = renderer.System();
    if (!system || system->ParticleCount() == 0) return;
    MaterialLook look = MaterialLook::Of(renderer.GetSharedMaterial());
    // Particles are see-through by nature: additive when the material says so, else blended.
    effects_.SetBlend(look.additive ? EffectBatch::Blend::Additive : EffectBatch::Blend::Alpha);
    std::string picture = look.picture.empty() ? std::string("SoftCircle") : look.picture;
    bool found = false;
    Vec2 uv[4] = {PictureUv(picture, {0, 0}, found), PictureUv(picture, {1, 0}, found), PictureUv(picture, {1, 1}, found),
                  PictureUv(picture, {0, 1}, found)};
    engine::Node* node = renderer.GetNode();
    bool local = system->simulationSpace == engine::ParticleSimulationSpace::Local;
    const Mat4& toWorld = node->LocalToWorld();
    Vec3 scale = node->LossyScale();
    // A particle has one size, so a local system on a node scaled (1, 2, -3) uses the largest
    // factor, 3.
    float sizeScale = local ? std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}) : 1.0f;

    struct Sprite {
        Vec3 position, velocity;
        float size, distance;
        Color color;
    };
    std::vector<Sprite> sprites;
    sprites.reserve(system->Particles().size());
    for (const engine::Particle& p : system->Particles()) {
        // A position takes w = 1 and a velocity w = 0, so the node's translation does not leak
        // into directions.
        Vec3 position = local ? Vec3(toWorld * engine::Vec4(p.position, 1.0f)) : p.position;
        Vec3 velocity = local ? Vec3(toWorld * engine::Vec4(p.velocity, 0.0f)) : p.velocity;
        Color color = Multiply(system->ColorOf(p), look.color);
        float distance = glm::dot(position - environment_.cameraPosition, environment_.cameraForward);
        sprites.push_back({position, velocity, p.size * sizeScale, distance, color});
    }
    // Blending depends on order, so far sprites go first; adding gives the same sum in whatever
    // order, so the sort is skipped.
    if (!look.additive)
        std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.distance > b.distance; });

    bool stretched = renderer.renderMode == engine::ParticleRenderMode::Stretched;
    for (const Sprite& s : sprites) {
        float half = s.size * 0.5f;
        Vec3 right = environment_.cameraRight * half;
        Vec3 up = environment_.cameraUp * half;
        if (stretched) {
            // Long along the motion as seen by the camera, as wide as the particle.
            Vec3 along = s.velocity - environment_.cameraForward * glm::dot(s.velocity, environment_.cameraForward);
            float speed = glm::length(along);
            // A particle at rest, or moving straight along the view, has no direction on screen
            // and keeps the plain square.
            if (speed > 1e-4f) {
                // At size 1 and speed 4 the half-length is 0.5 + 4 * 0.05 = 0.7, against a
                // half-width of 0.5.
                up = along / speed * (half + speed * 0.05f);
                right = glm::normalize(glm::cross(environment_.cameraForward, up)) * half;
            }
        }
        Vec3 corners[4] = {s.position - right - up, s.position + right - up, s.position + right + up, s.position - right + up};
        effects_.Quad(corners, uv, s.color);
    }
    stats.particles += static_cast<int>(sprites.size());
}

void SceneRenderer::DrawLine(engine::LineRenderer& renderer, FrameStats& stats) {
    std::vector<Vec3> points = renderer.WorldPositions();
    if (points.size() < 2) return;
    if (renderer.loop) points.push_back(points.front());
    MaterialLook look = MaterialLook::Of(renderer.GetSharedMaterial());
    effects_.SetBlend(look.additive ? EffectBatch::Blend::Additive : EffectBatch::Blend::Alpha);
    bool found = false;
    size_t n = points.size();
    // A ribbon turned towards the camera; each point's side vector bisects its two segments.
    std::vector<Vec3> sides(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        Vec3 toCamera = environment_.cameraPosition - points[i];
        Vec3 side = glm::cross(tangent, toCamera);
        float length = glm::length(side);
        // A segment pointing at the camera, or repeated points, gives no side vector; the camera's
        // right stands in to avoid dividing by zero.
        sides[i] = length > 1e-6f ? side / length : environment_.cameraRight;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // Progress counts points, not length: with 5 points the segments meet at 0.25, 0.5 and
        // 0.75 however far apart they lie. At least two points are sure here, so n - 1 is not
        // zero.
        float t0 = static_cast<float>(i) / (n - 1), t1 = static_cast<float>(i + 1) / (n - 1);
        float w0 = renderer.WidthAt(t0) * 0.5f, w1 = renderer.WidthAt(t1) * 0.5f;
        Color c0 = Multiply(renderer.ColorAt(t0), look.color), c1 = Multiply(renderer.ColorAt(t1), look.color);
        Vec2 uv00 = PictureUv(look.picture, {t0, 0}, found), uv01 = PictureUv(look.picture, {t0, 1}, found);
        Vec2 uv10 = PictureUv(look.picture, {t1, 0}, found), uv11 = PictureUv(look.picture, {t1, 1}, found);
        EffectBatch::Vertex a = EffectBatch::MakeVertex(points[i] - sides[i] * w0, uv00, c0);
        EffectBatch::Vertex b = EffectBatch::MakeVertex(points[i + 1] - sides[i + 1] * w1, uv10, c1);
        EffectBatch::Vertex c = EffectBatch::MakeVertex(points[i + 1] + sides[i + 1] * w1, uv11, c1);
        EffectBatch::Vertex d = EffectBatch::MakeVertex(points[i] + sides[i] * w0, uv01, c0);
        effects_.Triangle(a, b, c);
        effects_.Triangle(a, c, d);
    }
    ++stats.lines;
}

void SceneRenderer::DrawWorldUi(const std::vector<UiRenderer::Vertex>& worldUi) {
    if (worldUi.empty()) return;
    effects_.SetBlend(EffectBatch::Blend::Alpha);
    // Takes whole triangles; one or two left-over vertices are ignored.
    for (size_t i = 0; i + 2 < worldUi.size(); i += 3) {
        EffectBatch::Vertex v[3];
        for (int k = 0; k < 3; ++k) v[k] = EffectBatch::MakeVertex(worldUi[i + k].position, worldUi[i + k].uv, worldUi[i + k].color);
        effects_.Triangle(v[0], v[1], v[2]);
    }
    effects_.Flush();
}

void SceneRenderer::DrawCamera(engine::RenderSystem& system, engine::Camera& camera, const PixelRect& area, bool first,
                               const std::vector<UiRenderer::Vertex>& worldUi, FrameStats& stats) {
    const engine::Vec4& r = camera.rect;
    // The camera's rectangle is given in fractions of the game area: x 0.5 and width 0.5 in an
    // area 800 wide at 100 give a viewport from 500, 400 wide.
    int x = area.x + static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * area.width));
    int y = area.y + static_cast<int>(std::lround(std::clamp(r.y, 0.0f, 1.0f) * area.height));
    int w = static_cast<int>(std::lround(std::clamp(r.z, 0.0f, 1.0f) * area.width));
    int h = static_cast<int>(std::lround(std::clamp(r.w, 0.0f, 1.0f) * area.height));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // The frame starts with a cleared depth buffer; only later cameras clear theirs again.
    if (!first) glClear(GL_DEPTH_BUFFER_BIT);
    // The sky first, without depth: a plain fill the meshes then cover.
    if (first) DrawSky(camera.backgroundColor);

    BuildEnvironment(system, camera);
    meshes_.Begin(environment_, atlas_.Texture(), &stats);
    effects_.Begin(environment_, atlas_.Texture(), &stats);
    blobs_.clear();
    blobIndex_.clear();
    enemyLayer_ = engine::Layers::NameToLayer("Enemy");
    queue_.clear();

    int sequence = 0;
    for (engine::Renderer* renderer : system.RenderersFor(camera)) {
        engine::Bounds bounds = renderer->WorldBounds();
        // Depth along the view direction to the centre of the box, not the straight distance, so
        // things side by side sort alike.
        float distance = glm::dot(bounds.center - environment_.cameraPosition, environment_.cameraForward);
        switch (renderer->Kind()) {
            case engine::RendererKind::Mesh:
            case engine::RendererKind::SkinnedMesh: {
                MaterialLook look = MaterialLook::Of(renderer->GetSharedMaterial());
                CollectBlob(*renderer, bounds, look.blobRadius);
                if (look.transparent) queue_.push_back({renderer, distance, sequence++});
                else meshes_.AddOpaque(static_cast<engine::ShapeRenderer*>(renderer)->Shape(), InstanceFor(*renderer, look), distance);
                break;
            }
            case engine::RendererKind::Particles:
            case engine::RendererKind::Line: queue_.push_back({renderer, distance, sequence++}); break;
        }
    }
    // Opaque meshes come first, as the shadows and the queue blend over what is already drawn.
    meshes_.FlushOpaque();
    DrawBlobs(stats);

    // Back to front within each sorting layer and order (the list is already in that order).
    std::stable_sort(queue_.begin(), queue_.end(), [](const QueuedDraw& a, const QueuedDraw& b) {
        // Layer and order outrank distance, so a higher layer is drawn later even when it is
        // farther away. Equal entries keep the list's order because the sort is stable.
        if (a.renderer->sortingLayer != b.renderer->sortingLayer) return a.renderer->sortingLayer < b.renderer->sortingLayer;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.distance > b.distance;
    });
    for (const QueuedDraw& draw : queue_) {
        engine::Renderer* renderer = draw.renderer;
        switch (renderer->Kind()) {
            case engine::RendererKind::Mesh:
            case engine::RendererKind::SkinnedMesh: {
                // Particles and lines queued before this mesh may still be in the batch; sending
                // them now keeps the sorted order.
                effects_.Flush();
                MaterialLook look = MaterialLook::Of(renderer->GetSharedMaterial());
                const engine::MeshShape& shape = static_cast<engine::ShapeRenderer*>(renderer)->Shape();
                MeshPass::Instance instance = InstanceFor(*renderer, look);
                if (look.distortion) {
                    DistortionPass::Settings settings{look.intensity, look.threshold, look.color, instance.pictureRect};
                    distortion_.Draw(meshes_, shape, instance, settings, renderer->WorldBounds(), PixelRect{x, y, w, h},
                                     environment_, atlas_.Texture());
                    ++stats.distortions;
                } else {
                    meshes_.DrawTransparent(shape, instance);
                }
                break;
            }
            case engine::RendererKind::Particles: DrawParticles(*static_cast<engine::ParticleSystemRenderer*>(renderer), stats); break;
            case engine::RendererKind::Line: DrawLine(*static_cast<engine::LineRenderer*>(renderer), stats); break;
        }
    }
    effects_.Flush();
    DrawWorldUi(worldUi);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

}  // namespace kuji::app
