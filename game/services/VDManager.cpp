/*
 * Sets up the services root and turns level notifications into analytics events. Awake claims the
 * per-engine instance, fills the empty sub-manager slots from the node's children, points the
 * analytics log at its folder and then sends the launch event. OnGameStarted and OnGameFinished
 * share one flag that pairs them, and both report through SendEvent, which stamps the time and
 * appends to the log.
 */
#include "game/services/VDManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/io/SettingsStore.h"
#include "game/framework/ADataManager.h"
#include "game/services/Ads.h"
#include "game/services/AdsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDConfig.h"
#include "game/services/VDDataManager.h"
#include "game/services/VibrationManager.h"

namespace Vandrel::GameUtils {

engine::EngineLocal<engine::Ref<VDManager>> VDManager::instance;
engine::EngineLocal<engine::Ref<Ads>> BaseManager::crossPromo_;

Ads* BaseManager::CROSSPROMO() { return crossPromo_.Get(); }
void BaseManager::SetCrossPromo(Ads* ads) { crossPromo_ = ads; }

namespace {
template <class T>
void FindBelow(engine::Ref<T>& slot, engine::Node& node) {
    // A slot that is already set is kept, so a reference assigned before Awake wins over the
    // search.
    if (!slot) slot = node.GetComponentInChildren<T>(true);
}
}  // namespace

void VDManager::FindSubManagers() {
    engine::Node& node = *GetNode();
    FindBelow(soundManager, node);
    FindBelow(vibrationManager, node);
    FindBelow(adsManager, node);
    FindBelow(i18nManager, node);
    FindBelow(noInternetManager, node);
    FindBelow(settingManager, node);
    FindBelow(dataManager, node);
    FindBelow(vdConfig, node);
    // This slot is static and shared per engine, so an Ads set earlier stays in place.
    if (!CROSSPROMO())
        if (Ads* box = node.GetComponentInChildren<Ads>(true)) SetCrossPromo(box);
}

void VDManager::Awake() {
    // A second copy leaves before it counts a launch or sends an event. Its OnDestroy then finds
    // another instance stored and does not clear it.
    if (instance && instance.Get() != this) {
        engine::Destroy(GetNode());  // the services root already lives
        return;
    }
    instance = this;
    FindSubManagers();
    auto& store = kuji::ADataManager::Store();
    _analytics.SetDirectory(store.IsPersistent() ? store.FilePath().parent_path() : std::filesystem::path{});
    // Runs after FindSubManagers, which may be what fills dataManager. With nothing stored yet, 0
    // is read and 1 is written.
    if (dataManager)
        dataManager->SetRawInt(VDDataManager::LAUNCH_COUNT,
                               dataManager->GetRawInt(VDDataManager::LAUNCH_COUNT, 0) + 1);
    SendEvent("launch", nlohmann::ordered_json::object());
}

void VDManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void VDManager::OnGameStarted(int level) {
    // A repeated start is dropped: after starts for 3 and then 4, one game is counted and the
    // finish reports level 3.
    if (_levelStarted) return;
    _levelStarted = true;
    _startedLevel = level;
    int count = 0;
    if (dataManager) {
        count = dataManager->GetRawInt(VDDataManager::GAME_COUNT, 0) + 1;
        dataManager->SetRawInt(VDDataManager::GAME_COUNT, count);
    }
    SendEvent("level_start", {{"level", level}, {"game_count", count}});
}

void VDManager::OnGameFinished(bool levelComplete, float score) {
    if (!_levelStarted) return;
    _levelStarted = false;
    SendEvent("level_finish", {{"level", _startedLevel}, {"complete", levelComplete}, {"score", score}});
}

void VDManager::SendEvent(const std::string& name, const nlohmann::ordered_json& fields) {
    double realTime = engine::Engine::HasCurrent() ? engine::Engine::Current().GetClock().realTime : 0.0;
    nlohmann::ordered_json event = {{"event", name}, {"time", realTime}};
    // Equal keys are overwritten, so a field named "event" or "time" would replace the value set
    // above.
    if (fields.is_object()) event.update(fields);
    _analytics.Append(event);
}

KUJI_REGISTER_COMPONENT(VDManager) {
    type.Base<BaseManager>()
        .Field("soundManager", &VDManager::soundManager)
        .Field("vibrationManager", &VDManager::vibrationManager)
        .Field("adsManager", &VDManager::adsManager)
        .Field("i18nManager", &VDManager::i18nManager)
        .Field("noInternetManager", &VDManager::noInternetManager)
        .Field("settingManager", &VDManager::settingManager)
        .Field("dataManager", &VDManager::dataManager)
        .Field("vdConfig", &VDManager::vdConfig);
}

KUJI_REGISTER_COMPONENT(BaseManager) { type.Base<engine::Script>(); }

}  // namespace Vandrel::GameUtils
