#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class SettingsStoreFile;

struct SettingsStoreOptions {
    double saveInterval = 1.0;  // seconds of real time between saves while values change
    int64_t maxFileBytes = 0;   // 0: no cap; past the cap a save is refused as on a full disk
};

// The game's key-value store of int, float and string values, kept in a SQLite file in the data
// directory.
//
// Reads and writes go to memory and are visible at once. The changed keys reach the disk as one
// transaction on ForceSave, from Tick once `saveInterval` has passed since the last save, and on
// Close or destruction. A damaged file is set aside and replaced; a directory that cannot be
// written leaves the store in memory only; a save the disk refuses is logged once and retried at
// the next interval. None of these stop the game, and every value stays readable.
//
// Each key holds one typed value. Reading it as another type returns the default, exactly as for
// a missing key: an int is never read back as a float or a string. Setting a key with another
// type replaces both the value and its type.
//
// One owner thread (the game loop); not safe to share between threads.
class SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    static constexpr const char* kFileName = "settings.db";

    // In memory until Open; values written before Open are saved into the file it opens.
    SettingsStore();
    explicit SettingsStore(const std::filesystem::path& dataDir, SettingsStoreOptions options = {});
    ~SettingsStore();  // Close
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Creates `dataDir` if needed and opens (or creates) its settings file, whose values replace
    // the ones in memory except those changed and not yet saved. False when the store stays in
    // memory only (logged).
    bool Open(const std::filesystem::path& dataDir, SettingsStoreOptions options = {});
    // Saves and closes the file; the values stay readable in memory.
    void Close();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changed keys now, as one transaction. True when nothing is left unsaved.
    bool ForceSave();
    // Call every frame with the real (unscaled) time: saves when values changed and the save
    // interval has passed since the last save.
    void Tick(double realTime);

    bool HasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }
    bool IsPersistent() const { return !path_.empty(); }  // backed by a file (even if refusing)
    bool SaveFailing() const { return failing_; }
    const std::filesystem::path& FilePath() const { return path_; }  // empty in memory only

    // $XDG_DATA_HOME/kuji, else ~/.local/share/kuji.
    static std::filesystem::path DefaultDataDirectory();

private:
    void Put(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;
    void MarkDirty(std::string_view key);
    void AdoptLoaded(ValueMap loaded);
    void ReadWhatCanBeRead(const std::filesystem::path& path);
    bool Save();
    bool Commit(std::string& why);
    bool Reconnect(std::string& why);
    void NoteSaveRefused(const std::string& why);
    void NoteSaveWorked();

    ValueMap values_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;  // set or deleted since the last save
    bool clearAll_ = false;                                            // DeleteAll since the last save
    std::unique_ptr<SettingsStoreFile> file_;  // null in memory only, or after a refused save
    std::filesystem::path path_;
    SettingsStoreOptions options_;
    double lastSaveTime_ = -std::numeric_limits<double>::infinity();
    bool failing_ = false;
};

}  // namespace engine
