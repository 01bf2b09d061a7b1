#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "app/LaunchOptions.h"

namespace engine {
class Engine;
}

namespace kuji::app {

// The boundary between the binary and the game: creates the engine, seeds the random
// generator, loads the scene (or builds the demo), hands the engine to the game's entry point,
// and steps frames. Headless and window mode drive the same host.
class GameHost {
public:
    explicit GameHost(LaunchOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Engine& GetEngine() { return *engine_; }
    const LaunchOptions& Options() const { return options_; }

    // Loads content/Scene.json (errors are logged and the run goes on) or builds the demo scene,
    // then calls the game's entry point.
    void Start();
    void Step(float dt);
    // Called after every stepped frame with that frame's unscaled time (the autoplay bot).
    void SetFrameObserver(std::function<void(float realDt)> observer) { observer_ = std::move(observer); }
    uint64_t FramesStepped() const { return framesStepped_; }

    // True once the game asked to quit (or Quit ran).
    bool QuitRequested() const;
    // Application quit: notices to every live component, then the quit listeners (the save
    // store flushes there). Runs once; the destructor calls it when nobody did.
    void Quit();

private:
    void LoadScene();

    LaunchOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::function<void(float)> observer_;
    uint64_t framesStepped_ = 0;
    bool quit_ = false;
};

}  // namespace kuji::app
