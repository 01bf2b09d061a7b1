#include "app/GameEntry.h"

#include "engine/core/Engine.h"

namespace kuji::app {

void StartGame(engine::Engine& engine, const LaunchOptions& options) {
    // The game's scene components start by themselves from the loaded scene; services that need
    // the launch options (save store folder, ads behaviour, offline) are set up from here.
    (void)engine;
    (void)options;
}

}  // namespace kuji::app
