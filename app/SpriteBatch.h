#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "app/GlShader.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace kuji::app {

struct FrameStats;

// Flat textured triangles in pixels of the game area (origin bottom-left), drawn with straight
// alpha blending. Consecutive triangles with the same texture go out in one draw call.
class SpriteBatch {
public:
    struct Vertex {
        float x, y;
        float u, v;
        uint8_t r, g, b, a;
    };

    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    bool Valid() const { return shader_.Valid(); }
    void Begin(int width, int height, FrameStats* stats);
    // Corners lower-left, lower-right, upper-right, upper-left; uv rectangle of the texture
    // (v = 0 is the top row). Texture 0 draws the colour alone.
    void Quad(GLuint texture, const engine::Vec2 corners[4], const engine::Color& color,
              engine::Vec2 uvMin = {0, 0}, engine::Vec2 uvMax = {1, 1});
    void Rect(GLuint texture, float x, float y, float w, float h, const engine::Color& color);
    // Triangles, three vertices each.
    void Triangles(GLuint texture, const Vertex* vertices, size_t count);
    void Flush();
    void End() { Flush(); }

    static Vertex MakeVertex(const engine::Vec2& p, const engine::Vec2& uv, const engine::Color& c);
    GLuint WhiteTexture() const { return white_; }

private:
    void Use(GLuint texture);

    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLuint texture_ = 0;
    int width_ = 1, height_ = 1;
    FrameStats* stats_ = nullptr;
    std::vector<Vertex> vertices_;
};

}  // namespace kuji::app
