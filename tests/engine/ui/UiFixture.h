#pragma once
// A headless engine with a screen canvas, and helpers to hang UI nodes under it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine::Log::SetEcho(false);
        canvasNode = scene.CreateNode("Canvas");
        canvas = canvasNode->AddComponent<engine::Canvas>();
        canvasNode->AddComponent<engine::UiRect>();
    }

    // A fixed-size node centred on `centre` (reference units from the canvas's lower-left corner).
    engine::UiRect* AddBox(engine::Node* parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size) {
        engine::Node* node = scene.CreateNode(name, parent);
        auto* rect = node->AddComponent<engine::UiRect>();
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->anchoredPosition = centre;
        rect->sizeDelta = size;
        return rect;
    }

    engine::Button* AddButton(engine::Node* parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size) {
        engine::Node* node = AddBox(parent, name, centre, size)->GetNode();
        node->AddComponent<engine::Image>();
        return node->AddComponent<engine::Button>();
    }

    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    engine::Node* canvasNode;
    engine::Canvas* canvas;
};

}  // namespace test
