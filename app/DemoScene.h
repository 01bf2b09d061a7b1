#pragma once

namespace engine {
class Engine;
}

namespace kuji::app {

// A scene built in code that shows what the window draws: meshes with blob shadows, particles,
// lines, pictures (coins, skill levels, bonus icons, sign buttons, panels, fills) and text,
// including CJK. Used by `kuji --demo` for screenshots until the game's home screen exists.
class DemoScene {
public:
    static void Build(engine::Engine& engine);
};

}  // namespace kuji::app
