#pragma once
#include <string>

#include "game/framework/VDBehaviour.h"

namespace engine {
class SettingsStore;
}

namespace kuji {

// A view of the settings store under a prefix and a version: the logical key "LEVEL" with an
// empty prefix and version 1 is stored as "LEVEL1".
class ADataManager : public VDBehaviour {
public:
    ADataManager() = default;
    ADataManager(std::string p, int v) : _version(v), _prefix(std::move(p)) {}

    std::string GetKey(const std::string& key) const;

    int GetInt(const std::string& key, int defaultValue) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& value) const;
    void SetString(const std::string& key, const std::string& value);
    bool GetBool(const std::string& key, bool defaultValue) const;
    void SetBool(const std::string& key, bool value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll(bool forceDeletion);
    void ForceSave();

    // The store every instance writes to (the engine's settings store).
    static engine::SettingsStore& Store();

protected:
    int _version = 1;
    std::string _prefix;
};

}  // namespace kuji
