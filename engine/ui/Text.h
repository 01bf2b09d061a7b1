#pragma once
#include <string>

#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// How a text keeps inside its rectangle when it is too long for it at its font size.
enum class TextFit {
    Wrap,    // lines break at spaces (anywhere between CJK glyphs); what still overflows shrinks
    Shrink,  // lines break only at '\n'; the block shrinks until its widest line fits
};

// A line (or lines, split at '\n') of text inside the node's rectangle. The font size is in
// reference units; the app turns it into pixels with the canvas scale, smaller when `fit` needs
// it to stay inside the rectangle. Texts let pointer hits through unless raycastTarget is set.
class Text : public UiGraphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 48;
    UiAlignment alignment = UiAlignment::MiddleCenter;
    bool bold = false;
    TextFit fit = TextFit::Wrap;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine
