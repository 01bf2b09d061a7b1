/*
 * Keeps one set of references to the game's central components per engine, so that behaviours
 * reach each other without searching. Each Awake refreshes the manager reference and, while a
 * required slot is empty, searches the scene's roots. The accessors then read the slots and may
 * return null before that. A class overriding Awake or OnDestroy must call the base version to
 * keep the registry filling and the destruction hook working.
 */
#include "game/framework/VDBehaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Screen.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/services/VDManager.h"

namespace kuji {

engine::EngineLocal<engine::Ref<Game>> VDBehaviour::GAME;
engine::EngineLocal<engine::Ref<DataManager>> VDBehaviour::DATAMANAGER;
engine::EngineLocal<engine::Ref<ResourcesManager>> VDBehaviour::RESOURCESMANAGER;
engine::EngineLocal<engine::Ref<UpgradesManager>> VDBehaviour::UPGRADESMANAGER;
engine::EngineLocal<engine::Ref<Vandrel::GameUtils::VDManager>> VDBehaviour::VDMANAGER;
engine::EngineLocal<engine::Ref<Player>> VDBehaviour::PLAYER;
engine::EngineLocal<engine::Ref<Cam>> VDBehaviour::CAM;

Game* VDBehaviour::game() { return GAME.Get(); }
DataManager* VDBehaviour::dataManager() { return DATAMANAGER.Get(); }
ResourcesManager* VDBehaviour::resourcesManager() { return RESOURCESMANAGER.Get(); }
UpgradesManager* VDBehaviour::upgradesManager() { return UPGRADESMANAGER.Get(); }
Vandrel::GameUtils::VDManager* VDBehaviour::vdManager() { return VDMANAGER.Get(); }
Player* VDBehaviour::player() { return PLAYER.Get(); }
Cam* VDBehaviour::cam() { return CAM.Get(); }

bool VDBehaviour::IsInit() {
    // VDMANAGER is left out, so a scene without that manager still counts as initialised.
    return GAME && DATAMANAGER && RESOURCESMANAGER && PLAYER && CAM && UPGRADESMANAGER;
}

void VDBehaviour::ClearRegistry() {
    GAME = nullptr;
    DATAMANAGER = nullptr;
    RESOURCESMANAGER = nullptr;
    UPGRADESMANAGER = nullptr;
    VDMANAGER = nullptr;
    PLAYER = nullptr;
    CAM = nullptr;
}

namespace {

// Fills an empty slot with the first component of its type below `root`, inactive ones included.
template <class T>
void FillSlot(engine::Ref<T>& slot, engine::Node& root) {
    // A filled slot is kept, so the first root containing the type wins.
    if (!slot) slot = root.GetComponentInChildren<T>(true);
}

}  // namespace

void VDBehaviour::FillRegistryFromScene() {
    // Without a current engine there is no scene to search, and the search is not counted.
    if (!engine::Engine::HasCurrent()) return;
    ++*registrySearches_;
    for (engine::Node* root : engine::Engine::Current().GetScene().Roots()) {
        FillSlot(*GAME, *root);
        FillSlot(*DATAMANAGER, *root);
        FillSlot(*RESOURCESMANAGER, *root);
        FillSlot(*UPGRADESMANAGER, *root);
        FillSlot(*PLAYER, *root);
        FillSlot(*CAM, *root);
        // Stops as soon as the six required slots are set, leaving later roots unvisited.
        if (IsInit()) return;
    }
}

void VDBehaviour::Awake() {
    VDMANAGER = Vandrel::GameUtils::VDManager::instance.Get();
    // With all slots set, creating a behaviour costs no search; as long as one is missing, every
    // Awake searches again.
    if (IsInit()) return;
    FillRegistryFromScene();
}

// The flag must be set before destruction begins, as OnDestroy reads it to skip the hook.
void VDBehaviour::OnApplicationQuit() { isQuitting = true; }

void VDBehaviour::OnDestroy() {
    if (!isQuitting) OnDestroyNotQuitting();
}

void VDBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
    Schedule(delay, std::move(lambda), unscaleTIme);
}

// A screen 624 pixels wide gives 0.5, and one 1248 wide gives 1.
float VDBehaviour::ScreenScaleW() { return static_cast<float>(engine::Screen::Width()) / 1248.0f; }
float VDBehaviour::ScreenScaleH() { return static_cast<float>(engine::Screen::Height()) / 2688.0f; }

KUJI_REGISTER_COMPONENT(VDBehaviour) { type.Base<engine::Script>(); }

}  // namespace kuji
