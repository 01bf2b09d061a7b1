#pragma once
#include "app/LaunchOptions.h"

namespace engine {
class Engine;
}

namespace kuji::app {

// Where the game takes over once the scene is loaded: the one call from the binary into game
// code. It receives the engine and the launch options (data folder, ads mode, offline...).
void StartGame(engine::Engine& engine, const LaunchOptions& options);

}  // namespace kuji::app
