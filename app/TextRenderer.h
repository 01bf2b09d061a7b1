#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/UiAtlas.h"
#include "engine/math/Math.h"

struct _TTF_Font;

namespace kuji::app {

// Text through SDL2_ttf: DejaVu Sans (regular and bold), with WenQuanYi Micro Hei for the
// glyphs DejaVu lacks (CJK). Glyphs are rendered once per font and pixel size into the UI atlas.
class TextRenderer {
public:
    struct Quad {
        engine::Vec2 min;  // pixels from the box's left and the block's top (y down)
        engine::Vec2 max;
        engine::Vec2 uvMin;
        engine::Vec2 uvMax;
    };
    struct Layout {
        std::vector<Quad> quads;
        float lineHeight = 0.0f;
        int lineCount = 0;
        float width = 0.0f;   // widest line
        float height = 0.0f;  // lineCount x lineHeight
        int pixelSize = 0;    // the size the text was laid out at
    };

    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    explicit TextRenderer(UiAtlas& atlas);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool Valid() const { return fonts_[kRegular] != nullptr; }

    // Lays UTF-8 text out at `pixelSize`: lines split at '\n' and wrapped at spaces (anywhere
    // between CJK glyphs) past `wrapWidth` pixels (0: no wrapping); each line placed at
    // `alignX` (0 left, 0.5 centre, 1 right) of a box `boxWidth` pixels wide.
    Layout Lay(std::string_view utf8, int pixelSize, bool bold, float wrapWidth, float boxWidth, float alignX);
    // Lays the text out at the largest size up to `pixelSize` whose block fits a box of
    // `boxWidth` x `boxHeight` pixels: wrapped at the box width when `wrap`, else one line per
    // '\n'. Sizes are tried by measuring only, so no glyph of a rejected size is rendered.
    Layout Fit(std::string_view utf8, int pixelSize, bool bold, float boxWidth, float boxHeight, float alignX, bool wrap);

    size_t CachedGlyphs() const { return glyphs_.size(); }

private:
    bool ttfStarted_ = false;
    enum FontIndex { kRegular = 0, kBold = 1, kFallback = 2, kFontCount = 3 };
    struct Glyph {
        UiAtlas::Region region;
        float advance = 0.0f;
        float top = 0.0f;  // offset of the bitmap's top below the line's top
        bool visible = false;
    };
    struct Metrics {
        float ascent = 0.0f;
        float lineSkip = 0.0f;
    };

    const Glyph& GetGlyph(int font, int pixelSize, uint32_t codepoint);
    // The glyph's advance alone, without rendering it.
    Glyph MeasureGlyph(int font, int pixelSize, uint32_t codepoint);
    Layout LayOut(std::string_view utf8, int pixelSize, bool bold, float wrapWidth, float boxWidth, float alignX,
                  bool measureOnly);
    Metrics GetMetrics(int font, int pixelSize);
    void SetSize(int font, int pixelSize);
    int FontFor(bool bold, uint32_t codepoint);

    UiAtlas& atlas_;
    _TTF_Font* fonts_[kFontCount] = {nullptr, nullptr, nullptr};
    int fontSize_[kFontCount] = {0, 0, 0};
    uint64_t generation_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> advances_;
    std::unordered_map<std::string, int> fitted_;  // fitted sizes by text, size, box and mode
    std::unordered_map<uint64_t, Metrics> metrics_;
    std::unordered_map<uint64_t, bool> provided_;
};

}  // namespace kuji::app
