/*
 * Collects world-space triangles in a vector on the CPU and draws them with one upload and one
 * draw call per run of equal state. Begin comes first: it drops leftovers and sets the
 * environment, atlas and default state that Flush reads. Quad and Triangle then append, a change
 * of blending or depth bias draws what is queued, and the caller ends with Flush. Environment and
 * stats are kept as pointers, so both must outlive the last Flush.
 */
#include "app/EffectBatch.h"

#include <algorithm>
#include <cstddef>

#include "app/FrameStats.h"
#include "app/SceneEnvironment.h"

namespace kuji::app {
namespace {

// Depth is measured along the camera's forward axis, not as straight distance, so a plane facing
// the camera gets even fog.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
out float vDepth;
out vec2 vUv;
out vec4 vColor;
void main() {
    vDepth = dot(aPosition - uCameraPosition, uCameraForward);
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// uFog holds start, end and strength: with (10, 30, 0.5) a depth of 20 gives 0.5 * 0.5 = 0.25 fog.
// The max avoids a division by zero when start equals end.
const char* kFragment = R"(#version 330 core
in float vDepth;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = texture(uAtlas, vUv) * vColor;
    float fog = clamp((vDepth - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) * uFog.z;
    // Added light fades away in fog; blended colour turns towards the fog.
    if (uAdditive == 1) c.rgb *= 1.0 - fog;
    else c.rgb = mix(c.rgb, uFogColor, fog);
    fragColor = c;
}
)";

// Clamps first, because casting an out-of-range float to a byte is undefined; adding 0.5 rounds to
// nearest, so 0.5 becomes 128.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

EffectBatch::EffectBatch() {
    shader_.Define("effects", kVertex, kFragment);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

EffectBatch::~EffectBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

EffectBatch::Vertex EffectBatch::MakeVertex(const engine::Vec3& p, const engine::Vec2& uv, const engine::Color& c) {
    return {p.x, p.y, p.z, uv.x, uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

void EffectBatch::Begin(const SceneEnvironment& environment, GLuint atlasTexture, FrameStats* stats) {
    environment_ = &environment;
    atlas_ = atlasTexture;
    stats_ = stats;
    vertices_.clear();
    blend_ = Blend::Alpha;
    depthBias_ = false;
}

void EffectBatch::SetBlend(Blend blend) {
    // Queued triangles must be drawn with the blending they were added under, so they go out
    // before the change.
    if (blend != blend_) Flush();
    blend_ = blend;
}

void EffectBatch::SetDepthBias(bool on) {
    if (on != depthBias_) Flush();
    depthBias_ = on;
}

// Corners run around the outline, as the quad is split along the diagonal from 0 to 2. Zero alpha
// is skipped because it changes nothing in either blend mode.
void EffectBatch::Quad(const engine::Vec3 corners[4], const engine::Vec2 uvs[4], const engine::Color& color) {
    if (color.a <= 0.0f) return;
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = MakeVertex(corners[i], uvs[i], color);
    Triangle(v[0], v[1], v[2]);
    Triangle(v[0], v[2], v[3]);
}

void EffectBatch::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
}

void EffectBatch::Flush() {
    if (vertices_.empty() || !shader_.Valid() || !environment_) {
        vertices_.clear();
        return;
    }
    shader_.Use();
    // Valid also accepts a program not yet tried; only after Use is it known whether the build
    // worked.
    if (!shader_.Built()) {
        vertices_.clear();
        return;
    }
    environment_->Apply(shader_, false);
    glUniform1i(shader_.Uniform("uAtlas"), 0);
    glUniform1i(shader_.Uniform("uAdditive"), blend_ == Blend::Additive ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glEnable(GL_DEPTH_TEST);
    // Depth writes stay off so that see-through triangles don't hide what is drawn later; they are
    // restored below because the mask also governs later passes and depth clears.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Additive light leaves the target's alpha untouched.
    if (blend_ == Blend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (depthBias_) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative offsets move fragments nearer, so a decal in the same plane as a surface passes
        // the depth test.
        glPolygonOffset(-1.0f, -4.0f);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    if (stats_) ++stats_->drawCalls;
    vertices_.clear();
}

}  // namespace kuji::app
