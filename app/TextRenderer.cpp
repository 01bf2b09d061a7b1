/*
 * Turns UTF-8 text into positioned quads that point into the shared glyph atlas. Lay uses a given
 * size and Fit searches for the largest one that fits a box; both end in LayOut, which picks a
 * font per character, fetches its glyph and breaks lines. Trial layouts only measure advances, so
 * they put nothing in the atlas. The open fonts carry their current pixel size as state, which is
 * why SetSize comes before a metric or glyph is read. Cached glyphs hold atlas regions and are
 * discarded whenever the atlas generation changes.
 */
#include "app/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "app/Utf8.h"
#include "engine/core/Log.h"

namespace kuji::app {
namespace {

constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 200;

// Packs the font into the top byte, the size into the 24 bits below and the code point into the
// low 32. Sizes up to 200 fit easily, so different inputs cannot collide.
uint64_t Key(int font, int size, uint32_t codepoint) {
    return (static_cast<uint64_t>(font) << 56) | (static_cast<uint64_t>(size) << 32) | codepoint;
}

// These characters may start a new line without a space before them, and FontFor sends them to the
// fallback font.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

}  // namespace

TextRenderer::TextRenderer(UiAtlas& atlas) : atlas_(atlas) {
    // SDL_ttf counts its starts: each renderer starts it once and stops it once.
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    const char* paths[kFontCount] = {kRegularFont, kBoldFont, kFallbackFont};
    for (int i = 0; i < kFontCount; ++i) {
        fonts_[i] = TTF_OpenFontIndex(paths[i], 32, 0);
        // Matches the size the font was opened with, so SetSize knows when it has nothing to do.
        fontSize_[i] = 32;
        if (!fonts_[i]) {
            engine::Log::Error(std::string("text: cannot open font ") + paths[i] + ": " + TTF_GetError());
            // A missing font does not stop the others from loading.
            continue;
        }
        TTF_SetFontHinting(fonts_[i], TTF_HINTING_LIGHT);
    }
    if (!fonts_[kBold] && fonts_[kRegular]) engine::Log::Warning("text: bold texts use the regular font");
}

TextRenderer::~TextRenderer() {
    // Fonts have to be closed before SDL_ttf is stopped.
    for (_TTF_Font*& font : fonts_)
        if (font) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

void TextRenderer::SetSize(int font, int pixelSize) {
    if (fontSize_[font] == pixelSize) return;
    TTF_SetFontSize(fonts_[font], pixelSize);
    fontSize_[font] = pixelSize;
}

TextRenderer::Metrics TextRenderer::GetMetrics(int font, int pixelSize) {
    // Code point 0 fills the unused part of the key; metrics belong to a font and size only.
    uint64_t key = Key(font, pixelSize, 0);
    if (auto found = metrics_.find(key); found != metrics_.end()) return found->second;
    SetSize(font, pixelSize);
    Metrics metrics{static_cast<float>(TTF_FontAscent(fonts_[font])), static_cast<float>(TTF_FontLineSkip(fonts_[font]))};
    metrics_.emplace(key, metrics);
    return metrics;
}

// Bold falls back to the regular font when the bold one did not open. Below U+2E80 the primary
// font is used without asking whether it has the glyph.
int TextRenderer::FontFor(bool bold, uint32_t codepoint) {
    int primary = bold && fonts_[kBold] ? kBold : kRegular;
    if (!fonts_[kFallback] || codepoint < 0x2E80) return primary;
    // Size 0 in the key, since whether a font has a character does not depend on its size.
    uint64_t key = Key(primary, 0, codepoint);
    auto found = provided_.find(key);
    if (found == provided_.end())
        found = provided_.emplace(key, !IsCjk(codepoint) && TTF_GlyphIsProvided32(fonts_[primary], codepoint)).first;
    return found->second ? primary : kFallback;
}

// Returns a glyph from the cache, or renders it and adds it to the atlas. The reference may dangle
// after the next call, which can clear the cache, so callers copy the glyph.
const TextRenderer::Glyph& TextRenderer::GetGlyph(int font, int pixelSize, uint32_t codepoint) {
    if (generation_ != atlas_.Generation()) {
        glyphs_.clear();
        generation_ = atlas_.Generation();
    }
    uint64_t key = Key(font, pixelSize, codepoint);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;

    Glyph glyph;
    SetSize(font, pixelSize);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(fonts_[font], codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0)
        glyph.advance = static_cast<float>(advance);
    // Spaces and control characters keep only their advance and take no atlas room.
    if (codepoint > 0x20) {
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(fonts_[font], codepoint, SDL_Color{255, 255, 255, 255});
        if (rendered) {
            SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
            SDL_FreeSurface(rendered);
            if (surface) {
                std::vector<uint8_t> rgba(static_cast<size_t>(surface->w) * surface->h * 4);
                SDL_LockSurface(surface);
                for (int y = 0; y < surface->h; ++y) {
                    // Rows are stepped by pitch because a surface may pad them; the copy is
                    // tightly packed.
                    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
                    for (int x = 0; x < surface->w; ++x) {
                        uint8_t* out = &rgba[(static_cast<size_t>(y) * surface->w + x) * 4];
                        // Only the coverage in alpha matters; white leaves the text colour to the
                        // drawing.
                        out[0] = out[1] = out[2] = 255;
                        out[3] = row[x * 4 + 3];
                    }
                }
                SDL_UnlockSurface(surface);
                std::optional<UiAtlas::Region> region = atlas_.Add(surface->w, surface->h, rgba.data());
                // The regions of earlier glyphs are void now, but the one just returned belongs to
                // the new generation and is stored after the clear.
                if (generation_ != atlas_.Generation()) {  // the atlas made room by starting over
                    glyphs_.clear();
                    generation_ = atlas_.Generation();
                }
                // If the atlas gave no region, the glyph is still cached with its advance, so it
                // is not rendered again until the generation changes.
                if (region) {
                    glyph.region = *region;
                    glyph.visible = true;
                }
                SDL_FreeSurface(surface);
            }
        }
    }
    // The bitmap spans the font's full height from its ascent; other fonts sit on the same
    // baseline as the regular font.
    Metrics own = GetMetrics(font, pixelSize);
    Metrics base = GetMetrics(kRegular, pixelSize);
    // Moves the glyph down by the difference in ascent: with 30 for the regular font and 26 for
    // this one, top is 4.
    glyph.top = base.ascent - own.ascent;
    return glyphs_.emplace(key, glyph).first->second;
}

// Takes the advance from the same SDL_ttf call as GetGlyph, so a measured width equals the drawn
// one. These entries hold no atlas region and survive a new generation.
TextRenderer::Glyph TextRenderer::MeasureGlyph(int font, int pixelSize, uint32_t codepoint) {
    Glyph glyph;
    uint64_t key = Key(font, pixelSize, codepoint);
    if (auto found = advances_.find(key); found != advances_.end()) {
        glyph.advance = found->second;
        return glyph;
    }
    SetSize(font, pixelSize);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(fonts_[font], codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0)
        glyph.advance = static_cast<float>(advance);
    advances_.emplace(key, glyph.advance);
    return glyph;
}

TextRenderer::Layout TextRenderer::Lay(std::string_view utf8, int pixelSize, bool bold, float wrapWidth, float boxWidth,
                                       float alignX) {
    return LayOut(utf8, pixelSize, bold, wrapWidth, boxWidth, alignX, false);
}

// Shrinks from the wanted size until the text fits, then climbs back to just below a size known to
// be too large. At kMinPixels the search stops even if the text still overflows.
TextRenderer::Layout TextRenderer::Fit(std::string_view utf8, int pixelSize, bool bold, float boxWidth, float boxHeight,
                                       float alignX, bool wrap) {
    // Clamped before the key is built, so wanted sizes of 300 and 200 share an entry.
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    float wrapWidth = wrap ? boxWidth : 0.0f;
    // Texts are laid out every frame: the size found for the same text and box is kept.
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + (wrap ? "w" : "s") +
                      std::to_string(std::lround(boxWidth * 4.0f)) + "x" + std::to_string(std::lround(boxHeight * 4.0f)) +
                      ":" + std::string(utf8);
    // The key rounds the box to quarter pixels and omits alignX, which shifts lines but does not
    // change the size.
    if (auto found = fitted_.find(key); found != fitted_.end())
        return LayOut(utf8, found->second, bold, wrapWidth, boxWidth, alignX, false);
    // Half a pixel of slack: glyph advances are whole pixels and boxes are not.
    auto fits = [&](int size) {
        Layout l = LayOut(utf8, size, bold, wrapWidth, boxWidth, alignX, true);
        return l.width <= boxWidth + 0.5f && l.height <= boxHeight + 0.5f;
    };
    int size = pixelSize;
    int tooLarge = 0;  // the smallest size known not to fit, 0 while none is
    while (size > kMinPixels) {
        Layout measured = LayOut(utf8, size, bold, wrapWidth, boxWidth, alignX, true);
        if (measured.width <= boxWidth + 0.5f && measured.height <= boxHeight + 0.5f) break;
        tooLarge = size;
        // Widths scale with the size, so jump close to the answer.
        float ratio = std::min(measured.width > 0.0f ? boxWidth / measured.width : 1.0f,
                               measured.height > 0.0f ? boxHeight / measured.height : 1.0f);
        // For example, size 40 measuring 250 wide in a box of 100 gives ratio 0.4 and a guess of
        // 16; with wrapping the next line raises it to 40 - 10 = 30.
        int guess = static_cast<int>(std::floor(size * std::clamp(ratio, 0.0f, 1.0f)));
        // Wrapped text may fill fewer lines at a smaller size: never jump below a quarter of the way.
        if (wrap) guess = std::max(guess, size - std::max(1, size / 4));
        // The upper bound of size - 1 makes each round shrink, so the loop ends.
        size = std::clamp(guess, kMinPixels, size - 1);
    }
    // A jump may have passed sizes that fit: climb back while the next one does.
    while (tooLarge > 0 && size + 1 < tooLarge && fits(size + 1)) ++size;
    if (fitted_.size() > 4096) fitted_.clear();
    fitted_.emplace(std::move(key), size);
    return LayOut(utf8, size, bold, wrapWidth, boxWidth, alignX, false);
}

// Walks the characters with a pen, collecting a line until a newline or the wrap width ends it.
// With measureOnly the size and line count come out the same, but no quads are made.
TextRenderer::Layout TextRenderer::LayOut(std::string_view utf8, int pixelSize, bool bold, float wrapWidth,
                                          float boxWidth, float alignX, bool measureOnly) {
    Layout layout;
    if (!Valid()) return layout;
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    layout.pixelSize = pixelSize;
    // Line spacing follows the regular font even where bold or fallback glyphs appear.
    Metrics metrics = GetMetrics(kRegular, pixelSize);
    layout.lineHeight = metrics.lineSkip;

    struct Placed {
        Glyph glyph;  // a copy: the cache may start over in the middle of a line
        uint32_t codepoint;
        float x;
    };
    std::vector<Placed> line;
    auto emitLine = [&](size_t count, float width) {
        float offset = (boxWidth - width) * alignX;
        float top = layout.lineCount * layout.lineHeight;
        for (size_t i = 0; i < count; ++i) {
            const Placed& p = line[i];
            if (!p.glyph.visible || measureOnly) continue;
            Quad quad;
            quad.min = {offset + p.x, top + p.glyph.top};
            quad.max = quad.min + engine::Vec2{static_cast<float>(p.glyph.region.width), static_cast<float>(p.glyph.region.height)};
            quad.uvMin = p.glyph.region.uvMin;
            quad.uvMax = p.glyph.region.uvMax;
            layout.quads.push_back(quad);
        }
        layout.width = std::max(layout.width, width);
        ++layout.lineCount;
    };

    std::vector<uint32_t> codepoints = DecodeUtf8(utf8);
    float penX = 0.0f;
    // Where the current line may break: index of the first glyph of the next line, and the
    // line's width up to the break.
    size_t breakAt = 0;
    float breakWidth = 0.0f;
    // Runs one step past the end to emit the last line, so empty text still counts as one line and
    // a trailing newline adds an empty one.
    for (size_t i = 0; i <= codepoints.size(); ++i) {
        if (i == codepoints.size() || codepoints[i] == '\n') {
            emitLine(line.size(), penX);
            line.clear();
            penX = 0.0f;
            breakAt = 0;
            continue;
        }
        uint32_t cp = codepoints[i];
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        int font = FontFor(bold, cp);
        Glyph glyph = measureOnly ? MeasureGlyph(font, pixelSize, cp) : GetGlyph(font, pixelSize, cp);
        if (cp == ' ') {
            // The break falls after the space, but the width stops before it, so a trailing space
            // does not disturb alignment.
            breakAt = line.size() + 1;
            breakWidth = penX;
        } else if (IsCjk(cp) && !line.empty()) {
            breakAt = line.size();
            breakWidth = penX;
        }
        line.push_back({glyph, cp, penX});
        penX += glyph.advance;
        // With advances of 10 and a wrap width of 45, "ab cd" overflows at d (pen 50): "ab " goes
        // out with width 20, c and d move left by 30, and the pen returns to 20. A space that
        // itself overflows waits for the next glyph, and a word without a break point runs past
        // the edge.
        if (wrapWidth > 0.0f && penX > wrapWidth && breakAt > 0 && breakAt < line.size()) {
            emitLine(breakAt, breakWidth);
            std::vector<Placed> rest(line.begin() + static_cast<long>(breakAt), line.end());
            float shift = rest.empty() ? 0.0f : rest.front().x;
            for (Placed& p : rest) p.x -= shift;
            line = std::move(rest);
            penX -= shift;
            // The index referred to the line just emitted; 0 means no break is known.
            breakAt = 0;
            for (size_t k = 0; k < line.size(); ++k)
                if (line[k].codepoint == ' ') {
                    breakAt = k + 1;
                    breakWidth = line[k].x;
                }
        }
    }
    layout.height = layout.lineCount * layout.lineHeight;
    return layout;
}

}  // namespace kuji::app
