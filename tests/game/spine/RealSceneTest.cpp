// The shipped scene, headless: it starts at Home, and a press of the play button starts a level.
#include <gtest/gtest.h>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/services/AdsManager.h"
#include "tests/game/ShippedScene.h"

namespace {

class RealScene : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::LoadShippedScene(engine, 5);
        auto& resources = engine.GetSystem<engine::Resources>();
        ASSERT_TRUE(resources.Errors().empty()) << resources.Errors().front().ToString();
    }
    engine::Engine engine;
};

TEST_F(RealScene, StartsAtHomeAndThePlayButtonStartsALevel) {
    engine.RunFor(1.0f);
    kuji::Game* game = kuji::VDBehaviour::game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->state(), kuji::Game::States::Home);
    ASSERT_TRUE(game->menuHome && game->menuHome->bPlay);
    ASSERT_TRUE(engine::Input::ClickButton(game->menuHome->bPlay.Get()));
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(game->state(), kuji::Game::States::Playing);
    ASSERT_TRUE(game->menuGame && game->menuGame->bBack);
    ASSERT_TRUE(engine::Input::ClickButton(game->menuGame->bBack.Get()));
    engine.RunFor(0.1f);
    EXPECT_EQ(game->state(), kuji::Game::States::Home);
    engine.RunFor(9.0f);  // ten seconds in all, the 600 frames of the headless smoke run
}

}  // namespace
