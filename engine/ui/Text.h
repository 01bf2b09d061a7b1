#pragma once
#include <string>

#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// A line (or lines, split at '\n') of text inside the node's rectangle. The font size is in
// reference units; the app turns it into pixels with the canvas scale. Texts let pointer hits
// through unless raycastTarget is set.
class Text : public UiGraphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 48;
    UiAlignment alignment = UiAlignment::MiddleCenter;
    bool bold = false;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine
