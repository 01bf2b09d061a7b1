#pragma once
#include <epoxy/gl.h>

#include <cstdint>

namespace kuji::app {

// An RGBA texture owned by this object (straight, not premultiplied, alpha).
class GlTexture {
public:
    GlTexture() = default;
    ~GlTexture() { Release(); }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    GlTexture(GlTexture&& other) noexcept { *this = static_cast<GlTexture&&>(other); }
    GlTexture& operator=(GlTexture&& other) noexcept;

    // Rows from the top. `mipmaps` for pictures drawn much smaller than their size.
    void Upload(int width, int height, const uint8_t* rgba, bool mipmaps = false);
    void Release();

    GLuint Id() const { return id_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return id_ != 0; }

private:
    GLuint id_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace kuji::app
