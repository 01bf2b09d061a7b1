#pragma once
#include <cstdint>
#include <optional>

#include "app/AtlasPacker.h"
#include "app/GlTexture.h"
#include "engine/math/Math.h"

namespace kuji::app {

// One texture holding every picture and glyph the UI draws, so a whole screen goes out in few
// draw calls. A white block at the origin serves plain colours. The page starts small and, when
// full, doubles up to its largest size, then starts over; either way it is cleared and the
// generation changes: caches that hold regions drop them and add them again.
class UiAtlas {
public:
    static constexpr int kStartSize = 1024;  // what a session's screens usually need
    static constexpr int kMaxSize = 2048;

    struct Region {
        engine::Vec2 uvMin{0.0f};  // top-left in texture space (v down)
        engine::Vec2 uvMax{0.0f};
        int width = 0;
        int height = 0;
    };

    UiAtlas();
    // Copies an RGBA block (rows from the top) in; empty when it cannot fit even an empty page.
    std::optional<Region> Add(int width, int height, const uint8_t* rgba);
    // Drops everything but the white block.
    void Clear();

    GLuint Texture() const { return texture_.Id(); }
    const Region& White() const { return white_; }
    uint64_t Generation() const { return generation_; }
    int Size() const { return size_; }

private:
    std::optional<Region> Place(int width, int height, const uint8_t* rgba);
    // A cleared page of `size_` pixels a side.
    void MakePage();

    int size_ = kStartSize;
    GlTexture texture_;
    AtlasPacker packer_;
    Region white_;
    uint64_t generation_ = 1;
};

}  // namespace kuji::app
