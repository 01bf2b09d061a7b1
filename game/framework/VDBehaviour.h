#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace Vandrel::GameUtils {
class VDManager;
}

namespace kuji {

class Game;
class DataManager;
class ResourcesManager;
class UpgradesManager;
class Player;
class Cam;

// Base of every game behaviour: the process-wide registry of the game's central components,
// delayed callbacks, and a destruction hook that stays quiet while the application quits.
class VDBehaviour : public engine::Script {
public:
    // Registry accessors (read-only).
    static Game* game();
    static DataManager* dataManager();
    static ResourcesManager* resourcesManager();
    static UpgradesManager* upgradesManager();
    static Vandrel::GameUtils::VDManager* vdManager();
    static Player* player();
    static Cam* cam();

    // True when GAME, DATAMANAGER, RESOURCESMANAGER, PLAYER, CAM and UPGRADESMANAGER are all set.
    static bool IsInit();

    // Runs `lambda` once after `delay` seconds (real seconds when unscaleTIme), never inside this
    // call; dropped when this component's node is deactivated or the component destroyed.
    void InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);

    static float ScreenScaleW();  // screen width in pixels / 1248
    static float ScreenScaleH();  // screen height in pixels / 2688

    bool isQuitting = false;

    void Awake() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    virtual void OnDestroyNotQuitting() {}

    // Forgets every slot (tests start from a clean registry).
    static void ClearRegistry();
    // How many times a creation searched the scene for the registry objects.
    static uint64_t RegistrySearches() { return registrySearches_; }

private:
    // One registry per engine.
    static engine::EngineLocal<engine::Ref<Game>> GAME;
    static engine::EngineLocal<engine::Ref<DataManager>> DATAMANAGER;
    static engine::EngineLocal<engine::Ref<ResourcesManager>> RESOURCESMANAGER;
    static engine::EngineLocal<engine::Ref<UpgradesManager>> UPGRADESMANAGER;
    static engine::EngineLocal<engine::Ref<Vandrel::GameUtils::VDManager>> VDMANAGER;
    static engine::EngineLocal<engine::Ref<Player>> PLAYER;
    static engine::EngineLocal<engine::Ref<Cam>> CAM;

    static void FillRegistryFromScene();
    static inline engine::EngineLocal<uint64_t> registrySearches_{0};
};

}  // namespace kuji
