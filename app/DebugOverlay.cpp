/*
 * Keeps running frame timings and shows them, with the frame's counters, as text on a dark panel.
 * RecordFrame feeds the timing fields, Lines formats them together with FrameStats, and Draw lays
 * those lines out and hands quads to the sprite batch. Lines and Draw are const, so here only
 * RecordFrame changes the timings, and it does so whether or not the overlay is visible.
 */
#include "app/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "app/SpriteBatch.h"
#include "app/TextRenderer.h"
#include "app/UiAtlas.h"

namespace kuji::app {

void DebugOverlay::RecordFrame(double ms) {
    lastMs_ = ms;
    // The first sample seeds the average, so it does not climb slowly from zero. After that each
    // frame counts for a tenth: an average of 10 ms and a 20 ms frame give 11 ms.
    smoothMs_ = smoothMs_ <= 0.0 ? ms : smoothMs_ * 0.9 + ms * 0.1;
    worstMs_ = std::max(worstMs_, ms);
    if (++framesSinceWorstReset_ >= 60) {  // the worst of the last second or so
        worstShownMs_ = worstMs_;
        worstMs_ = 0.0;
        framesSinceWorstReset_ = 0;
    }
}

std::vector<std::string> DebugOverlay::Lines(const FrameStats& stats) const {
    char buffer[160];
    std::vector<std::string> lines;
    // Worst is the larger of the last full window and the running one, so a spike shows at once
    // and stays through the next window. The fps comes from the average (20 ms gives 50) and is 0
    // before the first sample.
    std::snprintf(buffer, sizeof buffer, "frame %.2f ms (avg %.2f, worst %.2f)  %.0f fps", lastMs_, smoothMs_,
                  std::max(worstShownMs_, worstMs_), smoothMs_ > 0 ? 1000.0 / smoothMs_ : 0.0);
    lines.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "draw calls %d", stats.drawCalls);
    lines.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "meshes %d  blobs %d  particles %d  lines %d", stats.meshes, stats.blobs,
                  stats.particles, stats.lines);
    lines.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "ui items %d  texts %d  nodes %zu", stats.uiItems, stats.texts, stats.nodes);
    lines.emplace_back(buffer);
    return lines;
}

void DebugOverlay::Draw(SpriteBatch& batch, TextRenderer& text, const UiAtlas& atlas, const FrameStats& stats, int width,
                        int height, float pixelRatio) const {
    if (!visible_) return;
    int pixelSize = std::max(10, static_cast<int>(13 * pixelRatio));
    float margin = 6.0f * pixelRatio;
    std::vector<std::string> lines = Lines(stats);
    std::vector<TextRenderer::Layout> layouts;
    float panelW = 0.0f, panelH = 0.0f;
    for (const std::string& line : lines) {
        layouts.push_back(text.Lay(line, pixelSize, false, 0.0f, 0.0f, 0.0f));
        panelW = std::max(panelW, layouts.back().width);
        panelH += layouts.back().lineHeight;
    }
    // Used for both uv corners, so the whole panel samples one point of the atlas.
    engine::Vec2 white = atlas.White().uvMin;
    float top = static_cast<float>(height) - margin;
    engine::Vec2 panel[4] = {{margin * 0.5f, top - panelH - margin},
                             {margin * 1.5f + panelW + margin, top - panelH - margin},
                             {margin * 1.5f + panelW + margin, top + margin * 0.5f},
                             {margin * 0.5f, top + margin * 0.5f}};
    batch.Quad(atlas.Texture(), panel, {0.0f, 0.0f, 0.0f, 0.6f}, white, white);
    float y = top;
    for (const TextRenderer::Layout& layout : layouts) {
        for (const TextRenderer::Quad& q : layout.quads) {
            // Layout y grows downwards from the line's top while window y grows upwards, so y is
            // subtracted and max.y becomes the lower edge.
            engine::Vec2 corners[4] = {{margin + q.min.x, y - q.max.y}, {margin + q.max.x, y - q.max.y},
                                       {margin + q.max.x, y - q.min.y}, {margin + q.min.x, y - q.min.y}};
            batch.Quad(atlas.Texture(), corners, {0.75f, 1.0f, 0.75f, 1.0f}, q.uvMin, q.uvMax);
        }
        y -= layout.lineHeight;
    }
    (void)width;
}

}  // namespace kuji::app
