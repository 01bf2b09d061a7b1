#include "app/GameEntry.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "game/flow/Experiments.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"

namespace kuji::app {

void ConfigureGame(const LaunchOptions& options) {
    using Vandrel::GameUtils::AdsManager;
    switch (options.ads) {
        case AdsMode::Ready: AdsManager::SetProviderMode(AdsManager::ProviderMode::Ready); break;
        case AdsMode::None: AdsManager::SetProviderMode(AdsManager::ProviderMode::None); break;
        case AdsMode::Fail: AdsManager::SetProviderMode(AdsManager::ProviderMode::Fail); break;
    }
    Vandrel::GameUtils::NoInternetManager::SetOffline(options.offline);
    engine::AudioLibrary::SetContentRoot(options.contentDir);
    Experiments::Reset();
    for (const std::string& name : options.experiments) Experiments::SetOn(name);
}

void StartGame(engine::Engine& engine, const LaunchOptions& options) {
    // The game's scene components start by themselves from the loaded scene; services that need
    // the launch options (save store folder, ads behaviour, offline) are set up from here.
    (void)engine;
    (void)options;
}

}  // namespace kuji::app
