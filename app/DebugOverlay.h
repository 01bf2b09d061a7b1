#pragma once
#include <string>
#include <vector>

#include "app/FrameStats.h"

namespace kuji::app {

class SpriteBatch;
class TextRenderer;
class UiAtlas;

// F1 overlay: frame time, draw calls and object counts in the top-left corner.
class DebugOverlay {
public:
    void Toggle() { visible_ = !visible_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // Frame time in milliseconds of the frame just drawn (smoothed for reading).
    void RecordFrame(double frameMilliseconds);
    std::vector<std::string> Lines(const FrameStats& stats) const;
    void Draw(SpriteBatch& batch, TextRenderer& text, const UiAtlas& atlas, const FrameStats& stats, int width, int height,
              float pixelRatio) const;

private:
    bool visible_ = false;
    double lastMs_ = 0.0;
    double smoothMs_ = 0.0;
    double worstMs_ = 0.0;
    int framesSinceWorstReset_ = 0;
    double worstShownMs_ = 0.0;
};

}  // namespace kuji::app
