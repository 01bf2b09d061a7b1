#include "engine/io/SettingsStore.h"

#include <bit>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/SettingsStoreFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMemoryOnly = "; settings are kept in memory only for this run";

// Bitwise for reals: -0 replaces 0, and the very same NaN set again is no change.
bool SameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* real = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*real) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

template <class T>
T Read(const SettingsStore::Value* value, T defaultValue) {
    const T* typed = value ? std::get_if<T>(value) : nullptr;
    return typed ? *typed : defaultValue;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const fs::path& dataDir, SettingsStoreOptions options) {
    Open(dataDir, options);
}

SettingsStore::~SettingsStore() {
    Close();
}

bool SettingsStore::Open(const fs::path& dataDir, SettingsStoreOptions options) {
    Close();
    options_ = options;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("settings store: cannot create the data directory \"" + dataDir.string() +
                   "\": " + ec.message() + kMemoryOnly);
        return false;
    }
    fs::path path = dataDir / kFileName;
    ValueMap loaded;
    std::string error;
    file_ = SettingsStoreFile::OpenOrReplace(path, options_.maxFileBytes, loaded, error);
    if (!file_) {
        Log::Error("settings store: " + error + kMemoryOnly);
        ReadWhatCanBeRead(path);
        return false;
    }
    path_ = path;
    failing_ = false;
    lastSaveTime_ = -std::numeric_limits<double>::infinity();
    AdoptLoaded(std::move(loaded));
    return true;
}

// A sound file that cannot be written still gives this run its values.
void SettingsStore::ReadWhatCanBeRead(const fs::path& path) {
    ValueMap salvaged;
    if (!SettingsStoreFile::ReadValues(path, salvaged)) return;
    AdoptLoaded(std::move(salvaged));
    Log::Info("settings store: read the values of \"" + path.string() + "\" without write access");
}

// The file's values, overlaid with the changes not saved yet (written before Open, or left by a
// save that failed): those are newer, and they stay marked for the next save.
void SettingsStore::AdoptLoaded(ValueMap loaded) {
    if (clearAll_) loaded.clear();
    for (const std::string& key : dirty_) {
        auto current = values_.find(key);
        if (current == values_.end())
            loaded.erase(key);
        else
            loaded.insert_or_assign(key, current->second);
    }
    values_ = std::move(loaded);
}

void SettingsStore::Close() {
    if (path_.empty()) return;
    Save();
    file_.reset();
    path_.clear();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    return Read(Find(key), defaultValue);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    return Read(Find(key), defaultValue);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void SettingsStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // With the file open, memory mirrors it and a missing key needs no write. Before Open the
    // file may still hold the key: the delete has to reach it.
    else if (file_)
        return;
    MarkDirty(key);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        if (SameValue(it->second, value)) return;  // no disk write for a value set again
        it->second = std::move(value);
    }
    MarkDirty(key);
}

void SettingsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool SettingsStore::ForceSave() {
    return Save();
}

void SettingsStore::Tick(double realTime) {
    if (!HasUnsavedChanges() || path_.empty()) return;
    // A clock that went back (a new engine) counts as due rather than as a long wait.
    if (realTime >= lastSaveTime_ && realTime - lastSaveTime_ < options_.saveInterval) return;
    lastSaveTime_ = realTime;
    Save();
}

bool SettingsStore::Save() {
    if (!HasUnsavedChanges()) return true;
    if (path_.empty()) return false;
    std::string why;
    bool reconnected = false;
    for (;;) {
        if (!file_) {
            if (!Reconnect(why)) break;
            reconnected = true;
        }
        if (Commit(why)) return true;
        if (file_ || reconnected) break;  // a refusal to wait out, or a fresh connection refused too
    }
    NoteSaveRefused(why);
    return false;
}

bool SettingsStore::Commit(std::string& why) {
    std::vector<SettingsStoreFile::Change> changes;
    changes.reserve(dirty_.size());
    for (const std::string& key : dirty_) changes.push_back({key, Find(key)});
    SettingsStoreFile::Outcome outcome = file_->Commit(clearAll_, changes);
    if (!outcome.ok) {
        why = outcome.message;
        if (outcome.reopen) file_.reset();
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    NoteSaveWorked();
    return true;
}

// A connection that failed (the file made read-only, damaged meanwhile, an I/O error) is replaced
// by a new one. Memory holds every value of this run, so all of it is written back.
bool SettingsStore::Reconnect(std::string& why) {
    ValueMap ignored;
    file_ = SettingsStoreFile::OpenOrReplace(path_, options_.maxFileBytes, ignored, why);
    if (!file_) return false;
    clearAll_ = true;
    for (const auto& [key, value] : values_) MarkDirty(key);
    return true;
}

void SettingsStore::NoteSaveRefused(const std::string& why) {
    if (failing_) return;  // once per failing spell, not every second
    failing_ = true;
    Log::Error("settings store: cannot save to \"" + path_.string() + "\": " + why +
               "; the values stay readable and saving is retried");
}

void SettingsStore::NoteSaveWorked() {
    if (!failing_) return;
    failing_ = false;
    Log::Info("settings store: saving to \"" + path_.string() + "\" works again");
}

fs::path SettingsStore::DefaultDataDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') return fs::path(dataHome) / "kuji";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "kuji";
    return fs::path("kuji-data");
}

}  // namespace engine
