/*
 * Collects coloured, textured triangles on the CPU and sends them to GL in batches. Begin sets the
 * area size and empties the batch, Quad, Rect and Triangles append vertices, and a change of
 * texture or the final End flushes what has gathered. Draw order is therefore call order, and
 * alternating textures cost a draw call each time. Blending and viewport are not set here, so the
 * caller must have them in place before a flush.
 */
#include "app/SpriteBatch.h"

#include <algorithm>
#include <cstddef>

#include "app/FrameStats.h"

namespace kuji::app {
namespace {

// Maps pixels to clip space: in an area 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

SpriteBatch::SpriteBatch() {
    if (!shader_.Build("sprites", kVertexSource, kFragmentSource)) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // The default minifying filter expects mipmaps; without this the one-level texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

SpriteBatch::~SpriteBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

SpriteBatch::Vertex SpriteBatch::MakeVertex(const engine::Vec2& p, const engine::Vec2& uv, const engine::Color& c) {
    return {p.x, p.y, uv.x, uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

void SpriteBatch::Begin(int width, int height, FrameStats* stats) {
    // At least 1, because the vertex shader divides by the size.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    stats_ = stats;
    vertices_.clear();
    texture_ = 0;
}

// Must run before vertices are appended: pending ones belong to the old texture and have to be
// drawn with it.
void SpriteBatch::Use(GLuint texture) {
    if (texture == 0) texture = white_;
    if (texture != texture_ && !vertices_.empty()) Flush();
    texture_ = texture;
}

void SpriteBatch::Quad(GLuint texture, const engine::Vec2 corners[4], const engine::Color& color, engine::Vec2 uvMin,
                       engine::Vec2 uvMax) {
    // Leaving before Use means an invisible quad does not split the batch.
    if (color.a <= 0.0f) return;
    Use(texture);
    // Texture rows run from the top, corners from the bottom.
    const engine::Vec2 uvs[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) vertices_.push_back(MakeVertex(corners[i], uvs[i], color));
}

void SpriteBatch::Rect(GLuint texture, float x, float y, float w, float h, const engine::Color& color) {
    const engine::Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    Quad(texture, corners, color);
}

void SpriteBatch::Triangles(GLuint texture, const Vertex* vertices, size_t count) {
    if (count == 0) return;
    Use(texture);
    // The count is in vertices; one that is not a multiple of three would shift the later
    // triangles of the same batch.
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

void SpriteBatch::Flush() {
    // Without a shader the vertices are dropped, so they do not pile up.
    if (vertices_.empty() || !shader_.Valid()) {
        vertices_.clear();
        return;
    }
    shader_.Use();
    glUniform2f(shader_.Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(shader_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : white_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    if (stats_) ++stats_->drawCalls;
    vertices_.clear();
}

}  // namespace kuji::app
