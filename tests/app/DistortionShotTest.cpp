// The heat ripple of the fire wave in the shipped game, in a real GL context (run under Xvfb):
// a level runs, the ultimate's flourish places the fire wave in front of the ninja, and its
// material is drawn by the distortion pass. The frame at the ripple's height is saved as
// distortion.png next to the test for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/LaunchOptions.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"

namespace kuji::app {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 1166;

TEST(AppDistortion, TheFireWaveMovesTheFrameBehindItInTheShippedGame) {
    engine::Log::SetEcho(false);
    LaunchOptions options;
    options.windowWidth = kWidth;
    options.windowHeight = kHeight;
    options.frames = 1;
    options.seed = 3;
    options.seedGiven = true;
    options.contentDir = KUJI_CONTENT_DIR;
    options.dataDir = std::string(KUJI_SHOT_OUT) + "/data-distortion";
    std::filesystem::remove_all(options.dataDir);
    std::filesystem::create_directories(options.dataDir);
    std::unique_ptr<Window> window = Window::Open(options);
    ASSERT_NE(window, nullptr) << "no window: run this test under run_under_xvfb.sh";
    Renderer renderer;
    ASSERT_TRUE(renderer.Valid());
    engine::Screen::SetSize(kWidth, kHeight);
    engine::Camera::SetScreenSize(kWidth, kHeight);

    GameHost host(options);
    host.Start();
    engine::Engine& engine = host.GetEngine();
    auto frame = [&](int steps) {
        for (int i = 0; i < steps; ++i) host.Step(1.0f / 60.0f);
        renderer.Draw(engine, kWidth, kHeight, window->GameArea(), 1.0f);
        return Screenshot::ReadBackBuffer(kWidth, kHeight);
    };
    frame(30);
    Game* game = engine.GetScene().FindComponent<Game>();
    ASSERT_NE(game, nullptr);
    game->setState(Game::States::Playing);
    frame(90);
    Character* character = engine.GetScene().FindComponent<Character>();
    ASSERT_NE(character, nullptr);

    frame(1);
    EXPECT_EQ(renderer.Stats().distortions, 0);
    character->HeavyShakeHands();
    std::vector<uint8_t> with = frame(20);  // a third of a second: the ripple strong and the ring past the ninja
    Screenshot::WritePng(std::string(KUJI_SHOT_OUT) + "/distortion.png", kWidth, kHeight, with);
    EXPECT_GE(renderer.Stats().distortions, 1) << "the fire wave's material goes through the distortion pass";
    host.Quit();
    engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace kuji::app
