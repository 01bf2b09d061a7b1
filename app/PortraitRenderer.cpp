/*
 * Draws a model template into an offscreen framebuffer and returns it as a small picture with a
 * transparent background. Render collects the visible mesh parts relative to the root, fits a
 * camera to their combined box, draws opaque parts before transparent ones, reads the pixels back,
 * averages them down, flips the rows and adds a halo. RenderCharacters runs this over the loaded
 * characters and hands the results to the picture atlas. The constructor needs a current GL
 * context, and a framebuffer that cannot be completed leaves Valid() false, so Render returns
 * nothing.
 */
#include "app/PortraitRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/MaterialLook.h"
#include "app/PictureAtlas.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/io/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/Character.h"

namespace kuji::app {

using engine::Mat4;
using engine::Vec3;

namespace {

constexpr int kDrawSize = PortraitRenderer::kSize * PortraitRenderer::kSupersample;

// A mesh to draw, with its matrix to the template root's space. The renderer is borrowed from the
// template, so a part must not outlive it.
struct Part {
    engine::ShapeRenderer* renderer;
    Mat4 model;
};

// Drawn when the node and every ancestor up to the root are active, none is skipped, and the
// renderer is on.
bool Shown(const engine::Renderer& renderer, const engine::Node& root, const std::vector<const engine::Node*>& skipped) {
    if (!renderer.Enabled()) return false;
    // The walk starts at the renderer's own node, so skipping a node drops whatever hangs below
    // it. The root is tested before the walk stops, so an inactive or skipped root hides the whole
    // template.
    for (const engine::Node* node = renderer.GetNode(); node; node = node->Parent()) {
        if (!node->ActiveSelf() || std::find(skipped.begin(), skipped.end(), node) != skipped.end()) return false;
        if (node == &root) return true;
    }
    return true;
}

// The meshes of a template, placed relative to its root: the portrait does not depend on where
// the template was authored.
std::vector<Part> CollectParts(const engine::Node& root, const std::vector<const engine::Node*>& skipped) {
    std::vector<Part> parts;
    // Cancels the root's own place: a mesh on the root itself gets the identity, before any blend
    // offset and scale.
    Mat4 toRoot = glm::inverse(root.LocalToWorld());
    for (engine::Renderer* renderer : root.GetComponentsInChildren<engine::Renderer>(true)) {
        if (renderer->Kind() != engine::RendererKind::Mesh && renderer->Kind() != engine::RendererKind::SkinnedMesh) continue;
        if (!Shown(*renderer, root, skipped)) continue;
        Mat4 model = toRoot * renderer->GetNode()->LocalToWorld();
        if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer))
            model = model * glm::translate(Mat4(1.0f), skinned->BlendedOffset()) * glm::scale(Mat4(1.0f), skinned->BlendedScale());
        parts.push_back({static_cast<engine::ShapeRenderer*>(renderer), model});
    }
    return parts;
}

// The box around the parts in root space. The corners of a local box are transformed one by one,
// since a rotated box needs a new axis-aligned one around it. No parts would give a default box,
// but Render returns before that case.
engine::Bounds BoundsOf(const std::vector<Part>& parts) {
    engine::Bounds all;
    bool first = true;
    for (const Part& part : parts) {
        engine::Bounds local = part.renderer->LocalBounds();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the corner number pick the signs: corner 5 is binary 101, giving
            // +x, -y, +z.
            Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
            Vec3 p = Vec3(part.model * engine::Vec4(local.center + local.extents * sign, 1.0f));
            if (first) all = engine::Bounds::FromMinMax(p, p);
            else all.Encapsulate(p);
            first = false;
        }
    }
    return all;
}

}  // namespace

PortraitRenderer::PortraitRenderer() {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDrawSize, kDrawSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kDrawSize, kDrawSize);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Warning("skin portraits: no offscreen framebuffer; the menus keep painted portraits");
        // A zero name marks the renderer as unusable for Valid(); the texture and renderbuffer
        // stay until the destructor.
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

PortraitRenderer::~PortraitRenderer() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

// Fits the view by height. For a model 2 units high with its top at 2, the frame runs from 1.16 to
// 2.08: half is 0.46, the target height 1.62, and at 30 degrees the eye stands 0.46 / tan(15
// degrees) = 1.72 away, plus the larger horizontal extent.
PortraitRenderer::View PortraitRenderer::HeadAndShoulders(const engine::Bounds& model, const Vec3& forward) {
    View view;
    // A flat or empty box still gets a small height, so the distance below stays above zero.
    float height = std::max(model.extents.y * 2.0f, 1e-3f);
    float top = model.Max().y;
    // From the chest to a little above the head: about the upper half of a standing figure.
    float bottom = top - height * 0.42f;
    float margin = height * 0.04f;
    float half = (top + margin - bottom) * 0.5f;
    view.target = {model.center.x, bottom + half, model.center.z};
    float distance = half / std::tan(glm::radians(view.fieldOfViewDegrees * 0.5f));
    // Far enough that the front of the model is not clipped by the near plane either.
    distance += std::max(model.extents.x, model.extents.z);
    Vec3 ahead = glm::length(forward) > 1e-6f ? glm::normalize(forward) : Vec3{0, 0, 1};
    // A touch from above, as a portrait is usually taken.
    view.eye = view.target + ahead * distance + Vec3{0.0f, half * 0.15f, 0.0f};
    return view;
}

SceneEnvironment PortraitRenderer::Environment(const View& view) const {
    SceneEnvironment env;
    Vec3 forward = glm::normalize(view.target - view.eye);
    engine::Quat rotation = engine::math::LookRotation(forward);
    // The view matrix: move the eye to the origin, then undo the camera's rotation. The conjugate
    // is the inverse because the quaternion has unit length.
    Mat4 world = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -view.eye);
    float distance = glm::length(view.target - view.eye);
    // Aspect 1 matches the square picture. The clip planes scale with the eye distance, so tiny
    // and huge models get the same relative depth range; at distance 2 they lie at 0.1 and 8.
    Mat4 projection = glm::perspectiveLH_NO(glm::radians(view.fieldOfViewDegrees), 1.0f, distance * 0.05f, distance * 4.0f);
    env.viewProjection = projection * world;
    env.cameraPosition = view.eye;
    env.cameraForward = forward;
    env.cameraRight = rotation * Vec3{1, 0, 0};
    env.cameraUp = rotation * Vec3{0, 1, 0};
    env.fogMax = 0.0f;
    // Soft studio light: a warm key from the upper left in front, a cool fill from the right,
    // and plenty of ambient so no side goes black.
    env.ambient = Vec3{0.46f, 0.47f, 0.52f};
    Vec3 right = env.cameraRight;
    // Directions tell where the light travels, so adding the camera's right makes this one come
    // from the left, and the negative y from above.
    env.directionalDirection[0] = glm::normalize(forward * 1.0f + right * 0.55f + Vec3{0, -0.7f, 0});
    env.directionalColor[0] = Vec3{0.62f, 0.58f, 0.52f};
    env.directionalDirection[1] = glm::normalize(forward * 0.6f - right * 0.8f + Vec3{0, -0.2f, 0});
    env.directionalColor[1] = Vec3{0.16f, 0.19f, 0.25f};
    env.directionalCount = 2;
    return env;
}

std::optional<Picture> PortraitRenderer::RenderCharacter(const Character& character, GLuint atlasTexture) {
    std::vector<const engine::Node*> skipped;
    for (const engine::Ref<engine::Node>* point :
         {&character.placeHolder, &character.fxBoostL, &character.fxBoostR, &character.ultimateBump, &character.shootingPos})
        if (const engine::Node* node = point->Get()) skipped.push_back(node);
    return Render(*character.GetNode(), atlasTexture, skipped);
}

std::optional<Picture> PortraitRenderer::Render(const engine::Node& root, GLuint atlasTexture,
                                                const std::vector<const engine::Node*>& skipped) {
    if (!Valid()) return std::nullopt;
    std::vector<Part> parts = CollectParts(root, skipped);
    if (parts.empty()) return std::nullopt;
    Vec3 forward{0, 0, 1};  // the root's own forward, as the parts are placed relative to it
    SceneEnvironment env = Environment(HeadAndShoulders(BoundsOf(parts), forward));

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kDrawSize, kDrawSize);
    // The scissor test would also cut the clear, and a box left from the window need not fit this
    // target.
    glDisable(GL_SCISSOR_TEST);
    // Alpha 0 marks the pixels no mesh covers; Downsample and AddGlow both depend on it.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Points into parts, which must not grow or move from here on.
    std::vector<const Part*> transparent;
    meshes_.Begin(env, atlasTexture, nullptr);
    for (const Part& part : parts) {
        MaterialLook look = MaterialLook::Of(part.renderer->GetSharedMaterial());
        MeshPass::Instance instance;
        instance.model = part.model;
        instance.color = look.color;
        instance.emission = look.emission;
        instance.unlit = look.unlit;
        // Transparent parts wait until the opaque ones are flushed, because they blend with what
        // is already drawn; they keep the order they were collected in.
        if (look.transparent) transparent.push_back(&part);
        else meshes_.AddOpaque(part.renderer->Shape(), instance, glm::dot(Vec3(part.model[3]) - env.cameraPosition, env.cameraForward));
    }
    meshes_.FlushOpaque();
    for (const Part* part : transparent) {
        MaterialLook look = MaterialLook::Of(part->renderer->GetSharedMaterial());
        MeshPass::Instance instance;
        instance.model = part->model;
        instance.color = look.color;
        instance.emission = look.emission;
        instance.unlit = look.unlit;
        meshes_.DrawTransparent(part->renderer->Shape(), instance);
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(kDrawSize) * kDrawSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kDrawSize, kDrawSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    Picture picture;
    picture.width = picture.height = kSize;
    std::vector<uint8_t> small = Downsample(pixels, kDrawSize, kDrawSize, kSupersample);
    // GL rows start at the bottom; pictures at the top.
    picture.rgba.resize(small.size());
    size_t row = static_cast<size_t>(kSize) * 4;
    for (int y = 0; y < kSize; ++y) std::memcpy(&picture.rgba[y * row], &small[(kSize - 1 - y) * row], row);
    // Added after the flip: the halo's centre is placed for rows running from the top.
    AddGlow(picture);
    return picture;
}

void PortraitRenderer::AddGlow(Picture& picture) {
    // A soft pale halo behind the head and shoulders, gone before the corners: dark skins stay
    // readable on dark tiles, and the tile's own colour shows around it.
    float cx = picture.width * 0.5f, cy = picture.height * 0.45f, radius = picture.width * 0.5f;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (r >= 1.0f) continue;
            // Fades with the square of what is left to the edge: 0.32 at the centre, 0.08 halfway
            // out, 0 at the edge.
            float glow = 0.32f * (1.0f - r) * (1.0f - r);
            uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            float a = p[3] / 255.0f;
            // The halo goes under the picture with straight alpha: an opaque pixel keeps its
            // colour, while an empty one halfway out takes the halo's colour with alpha 0.08 *
            // 255, rounded to 20.
            float out = a + glow * (1.0f - a);
            if (out <= 0.0f) continue;
            const float halo[3] = {235.0f, 240.0f, 255.0f};
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround((p[c] * a + halo[c] * glow * (1.0f - a)) / out));
            p[3] = static_cast<uint8_t>(std::lround(out * 255.0f));
        }
}

int PortraitRenderer::RenderCharacters(engine::Resources& resources, PictureAtlas& pictures, GLuint atlasTexture) {
    int made = 0;
    for (auto& [name, character] : resources.LoadAll<Character>("Characters")) {
        if (!character || character->sprite.empty()) continue;
        std::optional<Picture> portrait = RenderCharacter(*character, atlasTexture);
        if (!portrait) {
            engine::Log::Warning("skin portrait " + name + ": nothing to draw; the menus keep the painted one");
            continue;
        }
        pictures.Provide(character->sprite, std::move(*portrait));
        ++made;
    }
    return made;
}

std::vector<uint8_t> PortraitRenderer::Downsample(const std::vector<uint8_t>& rgba, int width, int height, int factor) {
    factor = std::max(factor, 1);
    // Integer division: leftover columns and rows that do not fill a block are dropped.
    int w = width / factor, h = height / factor;
    std::vector<uint8_t> out(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4, 0);
    // Too little data gives a fully transparent picture of the expected size rather than a read
    // past the end.
    if (rgba.size() < static_cast<size_t>(width) * height * 4) return out;
    float samples = static_cast<float>(factor * factor);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const uint8_t* p = &rgba[((static_cast<size_t>(y) * factor + dy) * width + x * factor + dx) * 4];
                    float a = p[3] / 255.0f;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
                    sum[3] += p[3];
                }
            uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            float alpha = sum[3] / samples;
            // The sum of the block's alphas as fractions, which divides the weighted colours. With
            // factor 3, one opaque red pixel among eight empty ones gives weight 1, so red stays
            // 255, while alpha becomes 255 / 9, rounded to 28.
            float weight = sum[3] / 255.0f;
            for (int c = 0; c < 3; ++c) o[c] = weight > 0.0f ? static_cast<uint8_t>(std::lround(std::clamp(sum[c] / weight, 0.0f, 255.0f))) : 0;
            o[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 255.0f)));
        }
    return out;
}

}  // namespace kuji::app
