#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite file behind a SettingsStore: opening it with checks, setting a damaged one aside,
// loading it, and writing a batch of changes as one durable transaction.
//
// The file runs in WAL mode with synchronous=FULL: a commit appends its pages to the -wal file and
// syncs it before returning, so a save that returned survives a crash or power loss, and a commit
// cut short leaves frames without a commit record, which recovery ignores. Readers never block
// the writer, and the main file is only rewritten at checkpoints.
class SettingsStoreFile {
public:
    struct Change {
        std::string_view key;
        const SettingsStore::Value* value;  // null: the key is deleted
    };
    struct Outcome {
        bool ok = true;
        std::string message;
        bool reopen = false;  // the connection is no use any more (read-only, I/O error, damage)
    };

    // Opens or creates the file at `path` and loads its values. A damaged file (not a database,
    // failed integrity check, another schema) is set aside and replaced by a fresh one, which is
    // logged. Null with `error` set when no usable file can be had.
    static std::unique_ptr<SettingsStoreFile> OpenOrReplace(const std::filesystem::path& path,
                                                            int64_t maxFileBytes,
                                                            SettingsStore::ValueMap& values,
                                                            std::string& error);

    // Reads the values of a sound file that cannot be opened for writing (in a read-only
    // directory, say), without locks or companion files. Commits still in a -wal are not seen.
    static bool ReadValues(const std::filesystem::path& path, SettingsStore::ValueMap& values);

    ~SettingsStoreFile();
    SettingsStoreFile(const SettingsStoreFile&) = delete;
    SettingsStoreFile& operator=(const SettingsStoreFile&) = delete;

    // One transaction: every row deleted first when `clearAll`, then each change.
    Outcome Commit(bool clearAll, const std::vector<Change>& changes);

    const std::filesystem::path& Path() const { return path_; }

    // Renames the file and its -wal/-shm/-journal companions to <name>.broken-<time>[-n].
    // Returns the new name, or empty with `error` set.
    static std::filesystem::path SetAside(const std::filesystem::path& path, std::string& error);

private:
    enum class Verdict { Opened, Damaged, Unavailable };
    struct Attempt;

    SettingsStoreFile(std::filesystem::path path, sqlite3* db);
    static Attempt TryOpen(const std::filesystem::path& path, int64_t maxFileBytes,
                           SettingsStore::ValueMap& values);

    Verdict Inspect(bool& fresh, std::string& reason);
    Verdict Configure(int64_t maxFileBytes, std::string& reason);
    Verdict CreateSchema(std::string& reason);
    Verdict PrepareStatements(std::string& reason);
    Verdict Load(SettingsStore::ValueMap& values, std::string& reason);
    Verdict Fail(int code, std::string& reason);  // records `code` in failure_

    int Exec(const char* sql);
    int QueryText(const char* sql, std::string& out);
    int QueryInt(const char* sql, int64_t& out);
    int Write(std::string_view key, const SettingsStore::Value& value);
    int Erase(std::string_view key);
    std::string Describe(int code) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    int failure_ = 0;  // code of the failure that ended an open attempt
};

}  // namespace engine
