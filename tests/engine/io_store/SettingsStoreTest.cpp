/*
 * Checks the settings store on sound files: typed values, deletes, writes made before opening,
 * timed saves and the form of the table on disk. Tests of persistence work in two halves: one
 * store writes and saves as it closes or goes out of scope, then another on the same directory
 * reads the result. Set and ExpectHolds choose the call by the type held in the value, so one list
 * of awkward values drives both writing and checking. The last test opens no store and covers the
 * default directory, which depends on environment variables shared by the whole process.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <filesystem>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"
#include "tests/engine/io_store/TempDir.h"

namespace {

using engine::SettingsStore;
using Value = SettingsStore::Value;
using kuji_test::TempDir;

// Each test gets an empty directory and an empty log, so a check that nothing was logged speaks
// for that test alone.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    void TearDown() override {
        kuji_test::PrintLogIfFailed();
        engine::Log::SetEcho(true);
    }

    // Declared in the fixture so that it is still there when a test's local stores save on
    // destruction.
    TempDir dir;
};

// Picks the setter from the type the variant holds. What is neither int nor float is taken as a
// string, and std::get would throw if it were not one.
void Set(SettingsStore& store, const std::string& key, const Value& value) {
    if (const int* number = std::get_if<int>(&value))
        store.SetInt(key, *number);
    else if (const float* real = std::get_if<float>(&value))
        store.SetFloat(key, *real);
    else
        store.SetString(key, std::get<std::string>(value));
}

// Reads `key` as each type with defaults that cannot be mistaken for a stored value.
struct Reading {
    int asInt;
    float asFloat;
    std::string asString;
};
// A read as the wrong type returns the caller's default, so these defaults must not occur among
// the tested values. -0.125 is exact in binary, which lets it be compared with plain equality.
Reading ReadAllWays(const SettingsStore& store, const std::string& key) {
    return {store.GetInt(key, -12345), store.GetFloat(key, -0.125f), store.GetString(key, "<default>")};
}

// Reads the key as all three types and expects only one to answer. For a stored 3.0f, GetFloat
// gives 3.0, GetInt gives -12345 and GetString gives "<default>"; a store that converted between
// types would fail here.
void ExpectHolds(const SettingsStore& store, const std::string& key, const Value& value) {
    SCOPED_TRACE("key \"" + key + "\"");
    ASSERT_TRUE(store.HasKey(key));
    Reading got = ReadAllWays(store, key);
    if (const int* number = std::get_if<int>(&value))
        EXPECT_EQ(got.asInt, *number);
    else
        EXPECT_EQ(got.asInt, -12345);
    // Plain equality would not do: it calls -0 and 0 equal and a NaN unequal to itself. The second
    // condition accepts a NaN that comes back with different bits.
    if (const float* real = std::get_if<float>(&value)) {
        // Bit for bit: a NaN stays a NaN, -0 stays -0.
        EXPECT_TRUE(std::bit_cast<uint32_t>(got.asFloat) == std::bit_cast<uint32_t>(*real) ||
                    (std::isnan(got.asFloat) && std::isnan(*real)))
            << got.asFloat << " vs " << *real;
    } else {
        EXPECT_EQ(got.asFloat, -0.125f);
    }
    if (const std::string* text = std::get_if<std::string>(&value))
        EXPECT_EQ(got.asString, *text);
    else
        EXPECT_EQ(got.asString, "<default>");
}

// Values whose type a careless store would change on the way through the disk: integral reals,
// strings of digits, extremes, text SQLite could misread.
const std::vector<std::pair<std::string, Value>>& AwkwardValues() {
    // Static, so the list is built once and the returned reference stays valid. The string with a
    // NUL inside is given its length of 3, since it would otherwise end after the "a".
    static const std::vector<std::pair<std::string, Value>> values = {
        {"int zero", 0},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"bool true", 1},
        {"float integral", 3.0f},
        {"float zero", 0.0f},
        {"float negative zero", -0.0f},
        {"float fraction", 0.1f},
        {"float tiny", 1e-40f},
        {"float max", FLT_MAX},
        {"float infinity", INFINITY},
        {"float nan", std::nanf("")},
        {"string empty", std::string()},
        {"string digits", std::string("7")},
        {"string real", std::string("3.0")},
        {"string sql", std::string("'); DELETE FROM settings; --")},
        {"string cjk", std::string("不谢谢")},
        {"string nul inside", std::string("a\0b", 3)},
        {"string long", std::string(100000, 'x')},
    };
    return values;
}

TEST_F(SettingsStoreTest, EachTypeReadsBackOnlyAsItselfInMemoryAndAfterReopen) {
    {
        SettingsStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        // All values are written before the first is checked, so a write that disturbed another
        // key would show.
        for (const auto& [key, value] : AwkwardValues()) Set(store, key, value);
        for (const auto& [key, value] : AwkwardValues()) ExpectHolds(store, key, value);
    }  // saved on destruction, without ForceSave
    SettingsStore reopened(dir.Path());
    for (const auto& [key, value] : AwkwardValues()) ExpectHolds(reopened, key, value);
    EXPECT_FALSE(engine::Log::Contains("settings store"));
}

TEST_F(SettingsStoreTest, MissingKeyReadsDefaults) {
    SettingsStore store(dir.Path());
    EXPECT_FALSE(store.HasKey("LEVEL1"));
    EXPECT_EQ(store.GetInt("LEVEL1", 1), 1);
    EXPECT_EQ(store.GetInt("LEVEL1"), 0);
    EXPECT_EQ(store.GetFloat("CHARACTERUNLOCK1", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("CHARACTER1", "skin1"), "skin1");
    EXPECT_EQ(store.GetString("CHARACTER1"), "");
}

// The key passes through int, string and float. Each new type has to hide the old value at once,
// and only the final float may be found after reopening.
TEST_F(SettingsStoreTest, SettingAnotherTypeReplacesValueAndType) {
    {
        SettingsStore store(dir.Path());
        store.SetInt("k", 5);
        store.SetString("k", "five");
        ExpectHolds(store, "k", std::string("five"));
        store.SetFloat("k", 5.0f);
        ExpectHolds(store, "k", 5.0f);
    }
    SettingsStore reopened(dir.Path());
    ExpectHolds(reopened, "k", 5.0f);
}

// Keys are bound parameters: text that would be SQL, quotes and NULs are plain keys.
TEST_F(SettingsStoreTest, KeysWithQuotesAndSqlAreOrdinaryKeys) {
    // The two keys with a NUL inside share the text before it. If keys were cut at the NUL they
    // would become one, and the value 105 of the first would be lost to the 106 of the second.
    // Their lengths are passed explicitly for the same reason.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE settings; --",
        "\"; DELETE FROM settings WHERE 1=1; --",
        "' OR '1'='1",
        "key with 'single' and \"double\" quotes",
        "%_*?",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "",
        "CHARACTERskin41",
    };
    {
        SettingsStore store(dir.Path());
        // Values start at 100, so none can be confused with the default of -1 used when reading
        // back.
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);
        ASSERT_TRUE(store.ForceSave());
        // Pasted into a quoted SQL condition, this text would make it true for every row and empty
        // the table. The remaining keys, read after reopening, show that it did not.
        store.DeleteKey("' OR '1'='1");  // deletes that key alone
        ASSERT_TRUE(store.ForceSave());
    }
    SettingsStore reopened(dir.Path());
    EXPECT_FALSE(engine::Log::Contains("set aside"));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        if (keys[i] == "' OR '1'='1")
            EXPECT_FALSE(reopened.HasKey(keys[i]));
        else
            EXPECT_EQ(reopened.GetInt(keys[i], -1), static_cast<int>(i) + 100);
    }
}

// Many saves of a long session keep the write-ahead log small beside the few-kilobyte database.
TEST_F(SettingsStoreTest, TheWriteAheadLogStaysSmallOverManySaves) {
    SettingsStore store(dir.Path());
    // The notes reuse 40 names, so the database holds only about 8,000 bytes of them, while each
    // save adds at least one changed page to the log. Never reset, 600 pages of 4096 bytes would
    // come to about 2.4 MB, far above the limit of 128 KiB.
    for (int save = 0; save < 600; ++save) {
        store.SetInt("LEVEL1", save);
        store.SetString("NOTE" + std::to_string(save % 40), std::string(200, 'n'));
        ASSERT_TRUE(store.ForceSave());
    }
    std::filesystem::path wal = dir.File();
    wal += "-wal";
    // Measured while the store is open, because SQLite normally removes the log when the last
    // connection closes.
    ASSERT_TRUE(std::filesystem::exists(wal));
    EXPECT_LE(std::filesystem::file_size(wal), 128u * 1024u);
}

TEST_F(SettingsStoreTest, DeletesReachTheDisk) {
    {
        SettingsStore store(dir.Path());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.ForceSave());
        store.DeleteKey("b");
        // Deleting a key that does not exist must neither fail nor disturb the save that follows.
        store.DeleteKey("never set");
    }
    {
        SettingsStore store(dir.Path());
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c"), 3);
        // DeleteAll then writes before the next save: one transaction clears and rewrites.
        store.DeleteAll();
        // The clearing shows in memory at once, before anything is saved.
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("d", 4);
    }
    SettingsStore store(dir.Path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(SettingsStoreTest, WritesMadeBeforeOpenWinOverTheFileAndAreSaved) {
    {
        SettingsStore store(dir.Path());
        store.SetInt("early", 1);
        store.SetInt("other", 2);
        store.SetInt("gone", 3);
    }
    // A store made without a directory has no file yet; it collects sets and deletes in memory
    // until Open.
    SettingsStore store;
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("early", 5);
    store.DeleteKey("gone");  // not in memory yet, but in the file
    store.SetString("new", "n");
    // Opening merges the file beneath the earlier writes: "early" stays 5 over the stored 1,
    // "other" comes from the file, and "gone" stays away because its deletion was remembered.
    ASSERT_TRUE(store.Open(dir.Path()));
    EXPECT_EQ(store.GetInt("early"), 5);
    EXPECT_EQ(store.GetInt("other"), 2);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("new"), "n");
    // Opening does not save the merged changes; here they reach the disk with Close.
    EXPECT_TRUE(store.HasUnsavedChanges());
    store.Close();
    EXPECT_EQ(store.GetInt("early"), 5);  // still readable after Close

    SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("early"), 5);
    EXPECT_EQ(reopened.GetString("new"), "n");
    EXPECT_FALSE(reopened.HasKey("gone"));
}

// What a second connection reads is what reached the disk.
std::optional<int> OnDisk(const std::filesystem::path& dataDir, const std::string& key) {
    // Opens its own store while the writer's is still open, so it sees saved values only. An empty
    // result means that the key is absent, which a default of 0 could not tell from a stored 0.
    SettingsStore reader(dataDir);
    if (!reader.HasKey(key)) return std::nullopt;
    return reader.GetInt(key);
}

TEST_F(SettingsStoreTest, TickSavesOncePerIntervalWhileValuesChange) {
    SettingsStore store(dir.Path(), {.saveInterval = 1.0});
    store.SetInt("COINS1", 1);
    store.Tick(10.0);  // first change after a quiet spell: saved at once
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(OnDisk(dir.Path(), "COINS1"), 1);

    store.SetInt("COINS1", 2);
    // Half a second after the save at 10.0 the interval of 1.0 has not passed, so the change
    // waits; the tick at 11.0 reaches it exactly and saves.
    store.Tick(10.5);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(OnDisk(dir.Path(), "COINS1"), 1);
    store.Tick(11.0);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(OnDisk(dir.Path(), "COINS1"), 2);

    store.SetInt("COINS1", 2);  // the same value again is no change
    EXPECT_FALSE(store.HasUnsavedChanges());

    store.SetInt("COINS1", 3);
    // The last save was at 11.0, so the elapsed time comes out as -9. Compared with the interval
    // alone, that would hold the change back until 12.0.
    store.Tick(2.0);  // the clock went back (a new engine): due, not a long wait
    EXPECT_EQ(OnDisk(dir.Path(), "COINS1"), 3);
}

// Reads the file with SQLite directly, so the stored types are seen without the store's own
// interpretation. The float 3.0 is the telling value: a column with numeric affinity would turn it
// into an integer.
TEST_F(SettingsStoreTest, FileHoldsOneTableOfTypedRows) {
    {
        SettingsStore store(dir.Path());
        store.SetInt("i", 3);
        store.SetFloat("f", 3.0f);
        store.SetString("s", "3");
    }
    sqlite3* db = nullptr;
    // Read-only, so the inspection cannot create or change the file.
    ASSERT_EQ(sqlite3_open_v2(dir.File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM settings ORDER BY key", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    // The text pointers are valid only until the next step, so each row is copied into a string
    // first.
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + ":" +
                       reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"f:real", "i:integer", "s:text"}));
}

TEST(SettingsStoreDefaults, DataDirectoryFollowsXdgThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because the pointers from getenv may no longer be valid once setenv changes the
    // environment.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsStore::DefaultDataDirectory(), "/data/xdg/kuji");
    // A relative path in XDG_DATA_HOME is passed over, and the directory is built from HOME just
    // as when the variable is unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(SettingsStore::DefaultDataDirectory(), "/home/player/.local/share/kuji");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::DefaultDataDirectory(), "/home/player/.local/share/kuji");

    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
