#include "app/GameHost.h"

#include <filesystem>

#include "app/DemoScene.h"
#include "app/GameEntry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/io/SettingsSystem.h"
#include "engine/math/Random.h"

namespace kuji::app {

GameHost::GameHost(LaunchOptions options) : options_(std::move(options)) {
    engine_ = std::make_unique<engine::Engine>();
    engine::Random::Seed(options_.seed);  // the generator is the engine's own
}

GameHost::~GameHost() {
    Quit();
    engine_.reset();
}

void GameHost::Start() {
    // The save store opens first so that components reading stored values at creation see them;
    // it saves at the application quit.
    engine_->GetSystem<engine::SettingsSystem>().Open(options_.dataDir);
    if (options_.demo) {
        DemoScene::Build(*engine_);
        return;
    }
    ConfigureGame(options_);
    LoadScene();
    StartGame(*engine_, options_);
}

void GameHost::LoadScene() {
    // Content errors are logged by the loader with file and field; whatever loaded runs.
    engine::Resources& resources = engine_->GetSystem<engine::Resources>();
    resources.SetRoot(options_.contentDir);
    std::filesystem::path scene = std::filesystem::path(options_.contentDir) / "Scene.json";
    std::error_code error;
    if (!std::filesystem::exists(scene, error)) {
        engine::Log::Error(scene.string() + ": not found; starting with an empty scene");
        return;
    }
    resources.LoadScene("Scene");
}

void GameHost::Step(float dt) {
    engine_->Step(dt);
    ++framesStepped_;
    if (observer_) observer_(engine::Time::UnscaledDeltaTime());
}

bool GameHost::QuitRequested() const { return quit_ || engine_->QuitRequested(); }

void GameHost::Quit() {
    if (quit_) return;
    quit_ = true;
    engine_->Quit();
}

}  // namespace kuji::app
