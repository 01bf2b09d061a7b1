/*
 * Turns each logical key into a stored key and passes reads and writes on to the engine's single
 * settings store. Every keyed call goes through GetKey, so instances with a different prefix or
 * version keep separate values in that shared store. Nothing is held here between calls.
 */
#include "game/framework/ADataManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/io/SettingsSystem.h"

namespace kuji {

engine::SettingsStore& ADataManager::Store() {
    return engine::Engine::Current().GetSystem<engine::SettingsSystem>().Store();
}

// The version goes last: prefix "P_", key "LEVEL" and version 2 give "P_LEVEL2". Changing either
// part makes values saved earlier read as absent.
std::string ADataManager::GetKey(const std::string& key) const { return _prefix + key + std::to_string(_version); }

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
    return Store().GetInt(GetKey(key), defaultValue);
}
void ADataManager::SetInt(const std::string& key, int value) { Store().SetInt(GetKey(key), value); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    return Store().GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) { Store().SetFloat(GetKey(key), value); }

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    return Store().GetString(GetKey(key), value);
}
void ADataManager::SetString(const std::string& key, const std::string& value) {
    Store().SetString(GetKey(key), value);
}

// Booleans are stored as integers, and only 1 reads as true; a stored 2 gives false.
bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}
void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

bool ADataManager::HasKey(const std::string& key) const { return Store().HasKey(GetKey(key)); }
void ADataManager::DeleteKey(const std::string& key) { Store().DeleteKey(GetKey(key)); }

void ADataManager::DeleteAll(bool forceDeletion) {
    // This clears the whole store, including keys under other prefixes and versions.
    if (forceDeletion) Store().DeleteAll();
}

void ADataManager::ForceSave() { Store().ForceSave(); }

KUJI_REGISTER_COMPONENT(ADataManager) { type.Base<VDBehaviour>(); }

}  // namespace kuji
