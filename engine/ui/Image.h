#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

enum class FillMethod {
    None,        // drawn whole; the fill amount is kept but not shown
    Horizontal,  // origin 0 left, 1 right
    Vertical,    // origin 0 bottom, 1 top
    Radial360,   // origin 0 bottom, 1 right, 2 top, 3 left; clockwise or not
};

// A coloured rectangle showing a picture (by id; empty: plain colour), possibly partly filled.
class Image : public UiGraphic {
public:
    std::string sprite;  // picture id, e.g. "Pictures/Coin"; empty draws the colour alone
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Always within [0, 1].
    float FillAmount() const;
    void SetFillAmount(float amount);

    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string id) { sprite = std::move(id); }

    // The visible part as triangles (three points each) in normalised rectangle coordinates:
    // (0, 0) lower-left to (1, 1) upper-right. Empty when nothing shows.
    std::vector<Vec2> FillTriangles() const;

private:
    friend struct ImageFields;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
