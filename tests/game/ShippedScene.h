#pragma once
// The shipped scene loaded headless, as every test on the shipped content starts: a quiet log, a
// seeded random generator, an empty registry, the advertisement provider as asked, online, and
// half the reference screen.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/ui/Screen.h"
#include "game/framework/VDBehaviour.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"

namespace testkit {

inline std::vector<engine::Node*> LoadShippedScene(
    engine::Engine& engine, uint64_t seed,
    Vandrel::GameUtils::AdsManager::ProviderMode ads = Vandrel::GameUtils::AdsManager::ProviderMode::Ready) {
    engine::Engine::Scope scope(engine);
    engine::Log::SetEcho(false);
    engine::Random::Seed(seed);
    Vandrel::GameUtils::AdsManager::SetProviderMode(ads);
    engine::Screen::SetSize(1248 / 2, 2688 / 2);
    engine::AudioLibrary::SetContentRoot(KUJI_CONTENT_DIR);
    auto& resources = engine.GetSystem<engine::Resources>();
    resources.SetRoot(KUJI_CONTENT_DIR);
    return resources.LoadScene("Scene");
}

}  // namespace testkit
