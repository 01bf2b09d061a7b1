#pragma once
#include "app/LaunchOptions.h"

namespace engine {
class Engine;
}

namespace kuji::app {

// Sets up what the game's services read from the command line (the advertisement provider's
// behaviour, offline mode); runs before the scene is loaded, so that the services start with it.
void ConfigureGame(const LaunchOptions& options);

// Where the game takes over once the scene is loaded: the one call from the binary into game
// code. It receives the engine and the launch options (data folder, ads mode, offline...).
void StartGame(engine::Engine& engine, const LaunchOptions& options);

}  // namespace kuji::app
