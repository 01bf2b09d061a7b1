#pragma once
#include <filesystem>

#include "engine/core/EngineSystem.h"
#include "engine/io/SettingsStore.h"

namespace engine {

class Engine;

// Puts the settings store into the frame: saves at most a second after values change (real
// time), and once more when the application quits.
class SettingsSystem : public EngineSystem {
public:
    explicit SettingsSystem(Engine& engine);

    // Opens the store in `dataDir`; until then values live in memory only.
    bool Open(const std::filesystem::path& dataDir);
    SettingsStore& Store() { return store_; }

    void EndOfFrame() override;
    void ApplicationQuit() override;

private:
    Engine& engine_;
    SettingsStore store_;
};

}  // namespace engine
