/*
 * Hands the frame and quit callbacks to the store: a tick stamped with the clock's realTime, then
 * a forced save.
 */
#include "engine/io/SettingsSystem.h"

#include "engine/core/Engine.h"

namespace engine {

SettingsSystem::SettingsSystem(Engine& engine) : engine_(engine) {}

bool SettingsSystem::Open(const std::filesystem::path& dataDir) { return store_.Open(dataDir); }

void SettingsSystem::EndOfFrame() { store_.Tick(engine_.GetClock().realTime); }

void SettingsSystem::ApplicationQuit() { store_.ForceSave(); }

}  // namespace engine
