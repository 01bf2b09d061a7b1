/*
 * Keeps the settings in a small SQLite database and turns SQLite's result codes into a choice
 * between opened, damaged and unavailable. Opening checks the file's health and identity,
 * configures the connection, creates the table in an empty file, prepares the statements and loads
 * the values, stopping at the first step that fails. A damaged file is renamed out of the way and
 * opening is tried once more; an unavailable one is left where it is. Saves then go through the
 * prepared statements in one transaction, so a failed save changes nothing on disk. Error text
 * comes from the connection's latest call, so it has to be read before the next SQL runs.
 */
#include "engine/io/SettingsStoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kApplicationId = 0x4B554A49;  // "KUJI" in the database header
// Inspect accepts no other version, so raising this without a migration makes existing files count
// as damaged and get set aside.
constexpr int64_t kSchemaVersion = 1;
// Compared word for word with the stored schema: any other table, view or trigger is refused.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// SQLite names these files by appending the suffix to the database's full file name, so
// "settings.db" has "settings.db-wal".
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr int kBusyTimeoutMs = 100;  // another process mid-commit; longer would stall a frame

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// The text is 15 characters and a terminator, which fits the buffer.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Tries the plain time-stamped name first, then "-2", "-3" and so on when several files are set
// aside within one second. symlink_status does not follow links, so a dangling link also counts as
// a taken name.
fs::path UnusedAsideName(const fs::path& path) {
    std::string base = path.string() + ".broken-" + TimeStamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)) && n < 1000; ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Looks at the path itself without following a link, so a dangling link exists here. A status that
// cannot be read counts as absent.
bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Unlike PathExists this follows links: a link to a readable regular file is not in the way, while
// a directory, a dangling link or an unreadable file is.
bool IsInTheWay(const fs::path& path) {
    std::error_code ec;
    return !fs::is_regular_file(path, ec) || access(path.c_str(), R_OK) != 0;
}

// Extended codes keep the primary code in the low byte: 779 (SQLITE_CORRUPT_INDEX) is 0x30B, which
// gives 11, SQLITE_CORRUPT. Primary codes pass through unchanged.
int Primary(int code) {
    return code & 0xff;
}

// file: URI of `path`, opened without locking: nothing else may be writing it.
std::string ImmutableUri(const fs::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    std::string uri = "file:";
    // The byte must be unsigned: a negative char would miss the 0x7f test and index outside the
    // hex digits.
    for (unsigned char c : (ec ? path : absolute).string()) {
        // In a URI '?' starts the parameters, '#' the fragment and '%' an escape, so a folder
        // named "a#b" has to become "a%23b" or the path would end at "a".
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

// Runs a statement that yields no rows and readies it for its next use. The bindings point at the
// caller's text, so they are cleared before that text can go away.
int Finish(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy: the text must stay alive until
// Finish has run the statement.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind NULL; an empty key or value is still text.
    return sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

}  // namespace

// The result of TryOpen. When it returns, `file` is set only with the verdict Opened; otherwise
// `reason` says what went wrong.
struct SettingsStoreFile::Attempt {
    std::unique_ptr<SettingsStoreFile> file;
    Verdict verdict = Verdict::Unavailable;
    std::string reason;
};

// Takes ownership of `db`, including the handle that SQLite hands out when opening failed, which
// must still be closed.
SettingsStoreFile::SettingsStoreFile(fs::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

// Statements are finalized before the connection they belong to; otherwise sqlite3_close_v2 would
// keep it alive until the last one is gone.
SettingsStoreFile::~SettingsStoreFile() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(clear_);
    sqlite3_close_v2(db_);
}

// Returns null with `error` filled when no store could be opened. `values` is replaced only on
// success.
std::unique_ptr<SettingsStoreFile> SettingsStoreFile::OpenOrReplace(const fs::path& path,
                                                                    int64_t maxFileBytes,
                                                                    SettingsStore::ValueMap& values,
                                                                    std::string& error) {
    Attempt first = TryOpen(path, maxFileBytes, values);
    if (first.verdict == Verdict::Opened) return std::move(first.file);
    if (first.verdict == Verdict::Unavailable) {
        error = "cannot open " + Quoted(path) + ": " + first.reason;
        return nullptr;
    }
    first.file.reset();  // closed before it is moved

    std::string asideError;
    fs::path aside = SetAside(path, asideError);
    // An empty name means something is still in the way, so no fresh store may be opened at the
    // path.
    if (aside.empty()) {
        error = Quoted(path) + " is damaged (" + first.reason + ") and cannot be set aside: " + asideError;
        return nullptr;
    }
    Log::Error("settings store: " + Quoted(path) + " is damaged (" + first.reason + "); set aside as " +
               Quoted(aside) + " and replaced by a fresh store");

    // The path is free now, so this creates a new file and `values` ends up empty. A second
    // failure of any kind is final, which rules out an endless cycle of replacing.
    Attempt fresh = TryOpen(path, maxFileBytes, values);
    if (fresh.verdict == Verdict::Opened) return std::move(fresh.file);
    error = "cannot create a fresh store at " + Quoted(path) + ": " + fresh.reason;
    return nullptr;
}

SettingsStoreFile::Attempt SettingsStoreFile::TryOpen(const fs::path& path, int64_t maxFileBytes,
                                                      SettingsStore::ValueMap& values) {
    Attempt attempt;
    // Must be read before sqlite3_open_v2, which may itself create the file.
    bool existed = PathExists(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Wrapped before `rc` is tested, so the handle is closed on failure too.
    attempt.file.reset(new SettingsStoreFile(path, db));
    SettingsStoreFile& file = *attempt.file;
    if (rc != SQLITE_OK) {
        attempt.verdict = file.Fail(rc, attempt.reason);
    } else {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

        // Filled apart from `values`, so a load that fails halfway leaves the caller's map as it
        // was.
        SettingsStore::ValueMap loaded;
        bool fresh = false;
        attempt.verdict = file.Inspect(fresh, attempt.reason);
        if (attempt.verdict == Verdict::Opened)
            attempt.verdict = file.Configure(maxFileBytes, attempt.reason);
        // The order matters: the journal mode cannot change to WAL inside a transaction, so
        // Configure comes before this one, and the statements cannot be prepared until the table
        // exists.
        if (attempt.verdict == Verdict::Opened && fresh) attempt.verdict = file.CreateSchema(attempt.reason);
        if (attempt.verdict == Verdict::Opened) attempt.verdict = file.PrepareStatements(attempt.reason);
        if (attempt.verdict == Verdict::Opened) attempt.verdict = file.Load(loaded, attempt.reason);
        if (attempt.verdict == Verdict::Opened) values = std::move(loaded);
    }
    // Something at the path that can never be opened (a directory, a file we may not read) is in
    // the way: set it aside like a damaged file. A readable file that failed to open (no file
    // descriptors left, say) is left alone.
    if (attempt.verdict == Verdict::Unavailable && Primary(file.failure_) == SQLITE_CANTOPEN && existed &&
        IsInTheWay(path))
        attempt.verdict = Verdict::Damaged;
    // Closes the connection before the caller renames the file. The check above still needs its
    // `failure_`.
    if (attempt.verdict != Verdict::Opened) attempt.file.reset();
    return attempt;
}

// Read-only fallback for when OpenOrReplace failed. It skips Configure and the write statements,
// as neither is needed to read, and leaves `values` alone unless everything loaded.
bool SettingsStoreFile::ReadValues(const fs::path& path, SettingsStore::ValueMap& values) {
    if (!PathExists(path)) return false;
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(ImmutableUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Owns the handle from here on, so each return below closes it.
    SettingsStoreFile file(path, db);
    if (rc != SQLITE_OK) return false;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    bool fresh = false;
    std::string reason;
    SettingsStore::ValueMap loaded;
    // A fresh file passes Inspect but has no settings table to select from.
    if (file.Inspect(fresh, reason) != Verdict::Opened || fresh) return false;
    if (file.Load(loaded, reason) != Verdict::Opened) return false;
    values = std::move(loaded);
    return true;
}

// Only codes that blame the file's content give Damaged, which leads to replacement. A lock, a
// full disk or an I/O error says nothing about the content, so the file stays. The code is kept
// for TryOpen, which treats SQLITE_CANTOPEN specially.
SettingsStoreFile::Verdict SettingsStoreFile::Fail(int code, std::string& reason) {
    failure_ = code;
    reason = Describe(code);
    int primary = Primary(code);
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::Damaged : Verdict::Unavailable;
}

SettingsStoreFile::Verdict SettingsStoreFile::Inspect(bool& fresh, std::string& reason) {
    std::string check;
    // SQLite opens files lazily, so this is the first real read: a file that is no database fails
    // here with SQLITE_NOTADB. A sound one gives the single row "ok".
    if (int rc = QueryText("PRAGMA quick_check", check); rc != SQLITE_OK) return Fail(rc, reason);
    if (check != "ok") {
        reason = "integrity check failed: " + check;
        return Verdict::Damaged;
    }
    int64_t objects = 0, applicationId = 0, version = 0;
    std::string schema;
    int rc = QueryInt("SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK) rc = QueryInt("PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = QueryInt("PRAGMA user_version", version);
    if (rc == SQLITE_OK)
        rc = QueryText("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", schema);
    if (rc != SQLITE_OK) return Fail(rc, reason);

    // A new or zero-length file has no objects and both header numbers at 0. It has to be let
    // through before the identity checks, which it would fail.
    fresh = objects == 0 && applicationId == 0 && version == 0;
    if (fresh) return Verdict::Opened;
    if (applicationId != kApplicationId) {
        reason = "not a settings store: application id " + std::to_string(applicationId);
        return Verdict::Damaged;
    }
    if (version != kSchemaVersion) {
        reason = "unknown schema version " + std::to_string(version);
        return Verdict::Damaged;
    }
    // A WITHOUT ROWID table is stored as its own primary key index, with no separate entry in
    // sqlite_schema, so a proper store counts exactly one object.
    if (objects != 1 || schema != kCreateTable) {
        reason = "unexpected schema";
        return Verdict::Damaged;
    }
    return Verdict::Opened;
}

SettingsStoreFile::Verdict SettingsStoreFile::Configure(int64_t maxFileBytes, std::string& reason) {
    std::string mode;
    int rc = QueryText("PRAGMA journal_mode = WAL", mode);
    // A read-only file keeps its mode; its values still load, and saves report the refusal.
    if (rc != SQLITE_OK && Primary(rc) != SQLITE_READONLY) return Fail(rc, reason);
    if (rc == SQLITE_OK && mode != "wal")
        Log::Warning("settings store: " + Quoted(path_) + " runs in journal mode " + mode + ", not wal");
    // In WAL mode FULL syncs the log at each commit, so a finished save survives a power cut.
    if ((rc = Exec("PRAGMA synchronous = FULL")) != SQLITE_OK) return Fail(rc, reason);
    // Settings are a few kilobytes: the log is folded back early and cut down after each fold,
    // rather than left at the default's 4 MB beside the database.
    if ((rc = Exec("PRAGMA wal_autocheckpoint = 16")) != SQLITE_OK) return Fail(rc, reason);
    // Matches the checkpoint setting: 16 pages of 4096 bytes are 65536 bytes.
    if ((rc = Exec("PRAGMA journal_size_limit = 65536")) != SQLITE_OK) return Fail(rc, reason);
    if (maxFileBytes > 0) {
        int64_t pageSize = 0, pages = 0;
        if ((rc = QueryInt("PRAGMA page_size", pageSize)) != SQLITE_OK) return Fail(rc, reason);
        // Rounds down to whole pages, with at least one: a cap of 10000 bytes with 4096-byte pages
        // allows 2 pages, or 8192 bytes. The limit belongs to the connection and is not stored in
        // the file, so it is set at each open.
        std::string sql =
            "PRAGMA max_page_count = " + std::to_string(std::max<int64_t>(1, maxFileBytes / pageSize));
        if ((rc = QueryInt(sql.c_str(), pages)) != SQLITE_OK) return Fail(rc, reason);
    }
    return Verdict::Opened;
}

// The table and both header numbers are committed together. A crash in between leaves a file that
// is still fresh, not a half-made one that Inspect would call damaged.
SettingsStoreFile::Verdict SettingsStoreFile::CreateSchema(std::string& reason) {
    std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                      "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
    int rc = Exec(sql.c_str());
    if (rc == SQLITE_OK) return Verdict::Opened;
    Verdict verdict = Fail(rc, reason);
    // sqlite3_exec stops at the first error, which can leave the transaction open. SQLite may also
    // have rolled back by itself, and autocommit tells the two apart. Fail comes first because
    // this call would overwrite the error message.
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    return verdict;
}

SettingsStoreFile::Verdict SettingsStoreFile::PrepareStatements(std::string& reason) {
    // The value column has no declared type, so SQLite stores what is bound without converting it:
    // int 1, float 1.0 and text "1" stay distinct, and an update replaces the type with the value.
    const char* upsert =
        "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
        "excluded.value";
    int rc = sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &erase_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM settings", -1, &clear_, nullptr);
    return rc == SQLITE_OK ? Verdict::Opened : Fail(rc, reason);
}

SettingsStoreFile::Verdict SettingsStoreFile::Load(SettingsStore::ValueMap& values, std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &select, nullptr);
    // `rc` is SQLITE_ROW inside the loop and is set back to SQLITE_OK at its end to go on. The
    // loop leaves SQLITE_DONE after the last row, or the error of the prepare or step that failed.
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        // The byte count, not a terminator, sets the length, so a key with an embedded zero byte
        // comes back whole.
        std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                        sqlite3_column_bytes(select, 0));
        const char* problem = nullptr;
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(select, 1);
                if (number < INT_MIN || number > INT_MAX)
                    problem = "an integer out of range";
                else
                    values[key] = static_cast<int>(number);
                break;
            }
            case SQLITE_FLOAT: {
                double number = sqlite3_column_double(select, 1);
                // Converting a finite double beyond float's range is undefined in C++, so 1e39 is
                // skipped. Infinity does convert and is kept.
                if (std::isfinite(number) && std::fabs(number) > FLT_MAX)
                    problem = "a real out of range";
                else
                    values[key] = static_cast<float>(number);
                break;
            }
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(select, 1);
                values[key] =
                    std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(select, 1));
                break;
            }
            case SQLITE_NULL:
                values[key] = std::nanf("");
                break;  // SQLite stores a NaN real as NULL
            default:
                problem = "a value of unknown type";
                break;
        }
        // A bad row costs only its own key; the other values still load.
        if (problem)
            Log::Warning("settings store: " + Quoted(path_) + ": key \"" + key + "\" holds " + problem +
                         "; ignored");
        rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? Verdict::Opened : Fail(rc, reason);
}

// Applies the whole batch or nothing. On failure the caller still holds its changes and can pass
// them again; `reopen` tells it whether to drop this connection first.
SettingsStoreFile::Outcome SettingsStoreFile::Commit(bool clearAll, const std::vector<Change>& changes) {
    // IMMEDIATE takes the write lock at once, so a busy database is noticed before any change is
    // made.
    int rc = Exec("BEGIN IMMEDIATE");
    // Clearing comes before the changes, so keys set after a DeleteAll survive it.
    if (rc == SQLITE_OK && clearAll) rc = Finish(clear_);
    for (const Change& change : changes) {
        if (rc != SQLITE_OK) break;
        // A null value means the key was deleted.
        rc = change.value ? Write(change.key, *change.value) : Erase(change.key);
    }
    if (rc == SQLITE_OK) rc = Exec("COMMIT");
    if (rc == SQLITE_OK) return {};

    // Describe has to run before the ROLLBACK, which would replace the connection's error message.
    Outcome outcome{false, Describe(rc), true};
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    int primary = Primary(rc);
    // A full disk may free up and a lock is let go: the same connection can try again.
    outcome.reopen = !(primary == SQLITE_FULL || primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
    return outcome;
}

// A float widens to double exactly, so Load's cast gives the same number back.
int SettingsStoreFile::Write(std::string_view key, const SettingsStore::Value& value) {
    int rc = BindText(upsert_, 1, key);
    if (rc != SQLITE_OK) return rc;
    if (const int* number = std::get_if<int>(&value))
        rc = sqlite3_bind_int(upsert_, 2, *number);
    else if (const float* real = std::get_if<float>(&value))
        rc = sqlite3_bind_double(upsert_, 2, *real);
    else
        rc = BindText(upsert_, 2, std::get<std::string>(value));
    return rc == SQLITE_OK ? Finish(upsert_) : rc;
}

// Deleting a key that the file does not hold succeeds as well.
int SettingsStoreFile::Erase(std::string_view key) {
    int rc = BindText(erase_, 1, key);
    return rc == SQLITE_OK ? Finish(erase_) : rc;
}

// Returns the new name, or an empty path with `error` filled. The new name stays in the same
// folder, so the rename never crosses file systems.
fs::path SettingsStoreFile::SetAside(const fs::path& path, std::string& error) {
    fs::path aside = UnusedAsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kCompanionSuffixes) {
        fs::path companion = path.string() + suffix;
        if (!PathExists(companion)) continue;
        // The suffix goes after the new name, so the database that was set aside still finds its
        // own log.
        fs::rename(companion, aside.string() + suffix, ec);
        // A stale -wal next to the fresh file would be replayed into it: it must go either way.
        if (ec) fs::remove(companion, ec);
        // `ec` holds the outcome of the last attempt: a removal that worked has cleared the
        // rename's error.
        if (ec) {
            error = "cannot move " + Quoted(companion) + ": " + ec.message();
            return {};
        }
    }
    return aside;
}

int SettingsStoreFile::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

// Reads the first column of the first row. No row, or a NULL, gives empty text and SQLITE_OK; on
// an error `out` is left untouched.
int SettingsStoreFile::QueryText(const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        out.assign(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_bytes(statement, 0));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

// As QueryText, but `out` becomes 0 on an error too, so `rc` must be checked before a 0 is
// believed.
int SettingsStoreFile::QueryInt(const char* sql, int64_t& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    out = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(statement);
    return rc;
}

// The connection's message describes its most recent call, so this must directly follow the
// failure. Without a handle, as when SQLite could not allocate one, the general text for the code
// is used.
std::string SettingsStoreFile::Describe(int code) const {
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return std::string(message) + " (code " + std::to_string(code) + ")";
}

}  // namespace engine
