#pragma once
// The shipped scene loaded into a real engine, headless, with advertisements that never load so
// every screen change happens at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"
#include "tests/game/ShippedScene.h"

namespace content {

constexpr float kFrame = 1.0f / 60.0f;

// Every content error and every error line of the log, one per line.
inline std::string ErrorReport(const engine::Resources& resources) {
    std::string report;
    for (const engine::ContentError& error : resources.AllErrors()) report += error.ToString() + "\n";
    for (const engine::Log::Line& line : engine::Log::Lines())
        if (line.level == engine::Log::Level::Error) report += line.text + "\n";
    return report;
}

class GameContent : public ::testing::Test {
protected:
    using AdsManager = Vandrel::GameUtils::AdsManager;

    void SetUp() override {
        roots = testkit::LoadShippedScene(engine, 7, AdsManager::ProviderMode::None);
    }


    engine::Resources& resources() { return engine.GetSystem<engine::Resources>(); }
    kuji::Game* game() const { return kuji::VDBehaviour::game(); }

    engine::Node* Root(const std::string& name) const {
        for (engine::Node* root : roots)
            if (root->Name() == name) return root;
        return nullptr;
    }
    engine::Node* Canvas() const { return Root("Canvas"); }
    engine::Node* MenuNode(const std::string& menu) const {
        engine::Node* canvas = Canvas();
        return canvas ? canvas->Find(menu) : nullptr;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    // A click at the button's centre, as a player makes it, handled in the next frame.
    ::testing::AssertionResult Click(engine::Button* button) {
        if (!button) return ::testing::AssertionFailure() << "no button";
        if (!engine::Input::ClickButton(button))
            return ::testing::AssertionFailure() << button->GetNode()->Name() << " is not on screen";
        Frames(2);
        return ::testing::AssertionSuccess();
    }
    bool RunUntilState(kuji::Game::States state, float seconds) {
        return engine.RunUntil([&] { return game()->state() == state; }, seconds);
    }

    engine::Engine engine;
    std::vector<engine::Node*> roots;
};

}  // namespace content
