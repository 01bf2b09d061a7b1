#pragma once
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/BaseManager.h"

namespace Vandrel::GameUtils {

class SoundManager;
class VibrationManager;
class AdsManager;
class I18nManager;
class NoInternetManager;
class SettingManager;
class VDDataManager;
class VDConfig;

// Root of the services layer: one live instance per engine; a later copy removes itself.
class VDManager : public BaseManager {
public:
    static engine::EngineLocal<engine::Ref<VDManager>> instance;

    engine::Ref<SoundManager> soundManager;
    engine::Ref<VibrationManager> vibrationManager;
    engine::Ref<AdsManager> adsManager;
    engine::Ref<I18nManager> i18nManager;
    engine::Ref<NoInternetManager> noInternetManager;
    engine::Ref<SettingManager> settingManager;
    engine::Ref<VDDataManager> dataManager;
    engine::Ref<VDConfig> vdConfig;

    // Level notifications: every start is matched by at most one finish.
    void OnGameStarted(int level);
    void OnGameFinished(bool levelComplete, float score);
    bool IsLevelStarted() const { return _levelStarted; }

    AnalyticsLog& Analytics() { return _analytics; }

    void Awake() override;
    void OnDestroy() override;

private:
    void FindSubManagers();
    void SendEvent(const std::string& name, const nlohmann::ordered_json& fields);

    bool _levelStarted = false;
    int _startedLevel = 0;
    AnalyticsLog _analytics;
};

}  // namespace Vandrel::GameUtils
