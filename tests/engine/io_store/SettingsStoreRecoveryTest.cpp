/*
 * Puts the settings store in front of files and directories it cannot use and checks that the game
 * can go on. A damaged file is renamed aside and replaced by a fresh store, a place that cannot be
 * written leaves the values in memory, and a refused save keeps them and is tried again later. Two
 * parameterized suites run one test body over a table of cases, each holding a function that
 * prepares the temporary directory before the store opens. Tests count log lines, so the log is
 * cleared before the part under test, and a second store on the same directory shows what reached
 * the disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/SettingsStoreFile.h"
#include "engine/math/Random.h"
#include "tests/engine/io_store/TempDir.h"
#include "tests/engine/io_store/UnprivilegedScope.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using kuji_test::ErrorLinesContaining;
using kuji_test::TempDir;
using kuji_test::UnprivilegedScope;

// Starts each test with an empty log and echo off, so that log counts cover this test alone.
// TearDown prints the log of a failed test before the next SetUp clears it.
class SettingsStoreRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    void TearDown() override {
        kuji_test::PrintLogIfFailed();
        engine::Log::SetEcho(true);
    }

    // As a member of the fixture, the directory outlives the stores that tests declare as locals,
    // which may still save when they are destroyed.
    TempDir dir;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Truncation drops whatever the file held before, and an empty string leaves a file of zero
    // length.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string RandomBytes(size_t count) {
    // Seeding on each call gives the same bytes in every run, so a failing case can be repeated.
    engine::Random::Seed(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(engine::Random::Range(0, 256));
    return bytes;
}

// Works through a connection of its own, beside any store that is open on the file. sqlite3_open
// creates a missing file, which the case with another program's database relies on. A failed
// assertion returns from this helper only; the caller carries on.
void RunSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it goes back through SQLite's own free, which accepts the
    // null left by a successful run.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real store of `keys` rows written by the game, closed.
void WriteGoodStore(const fs::path& dataDir, int keys) {
    // The rows are saved when the store is destroyed at the end of the function. With 60
    // characters a value, 600 keys hold 36,000 bytes of text, more than eight pages of 4096 bytes.
    SettingsStore store(dataDir);
    for (int i = 0; i < keys; ++i) store.SetString("key" + std::to_string(i), std::string(60, 'v'));
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "another
// program's database" becomes "another_program_s_database". The cast matters because isalnum is
// undefined for a negative char.
std::string TestName(std::string text) {
    for (char& c : text)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// One way of spoiling a store: damage leaves something unusable at the path given by File(). The
// name labels the case in failure output and, through TestName, in the test's own name.
struct DamageCase {
    const char* name;
    std::function<void(const TempDir&)> damage;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const DamageCase& damageCase, std::ostream* out) {
    *out << damageCase.name;
}

// The cases differ in how deep the store has to look: some files are no database at all, some have
// a good header and bad pages, and some are valid databases with the wrong schema or version.
const DamageCase kDamageCases[] = {
    {"garbage bytes", [](const TempDir& d) { WriteBytes(d.File(), RandomBytes(8192)); }},
    {"text file", [](const TempDir& d) { WriteBytes(d.File(), "LEVEL1=3\nCOINS1=200\n"); }},
    {"truncated header",
     [](const TempDir& d) {
         WriteGoodStore(d.Path(), 10);
         // The SQLite header takes 100 bytes, so cutting at 50 leaves half of it.
         fs::resize_file(d.File(), 50);
     }},
    {"truncated database",
     [](const TempDir& d) {
         WriteGoodStore(d.Path(), 600);
         // The header survives here, but it counts pages that are no longer in the file.
         fs::resize_file(d.File(), fs::file_size(d.File()) / 2);
     }},
    {"page overwritten",
     [](const TempDir& d) {
         WriteGoodStore(d.Path(), 600);
         // Opening for both input and output keeps the existing contents; output alone would empty
         // the file.
         std::fstream file(d.File(), std::ios::binary | std::ios::in | std::ios::out);
         // With pages of 4096 bytes this is offset 12288, the start of the fourth page. The header
         // and the first page stay intact, so reading them does not reveal the damage.
         file.seekp(3 * 4096);
         file << RandomBytes(4096);
     }},
    {"another program's database",
     [](const TempDir& d) { RunSql(d.File(), "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
    {"settings table of another shape",
     [](const TempDir& d) {
         // Our header marks, so only the table itself gives it away.
         RunSql(
             d.File(),
             "CREATE TABLE settings (key TEXT, value, changed INTEGER); PRAGMA application_id = 1263880777; "
             "PRAGMA user_version = 1");
     }},
    {"newer schema version",
     [](const TempDir& d) {
         WriteGoodStore(d.Path(), 3);
         // Table and rows remain good; the version number alone makes the store refuse the file.
         RunSql(d.File(), "PRAGMA user_version = 2");
     }},
    {"trigger added",
     [](const TempDir& d) {
         WriteGoodStore(d.Path(), 3);
         // The settings table keeps its proper columns, but the trigger would empty it after each
         // inserted row. Checking the table definition alone would miss this.
         RunSql(d.File(), "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings; END");
     }},
    {"directory in the way", [](const TempDir& d) { fs::create_directory(d.File()); }},
    {"garbage with a stale wal",
     [](const TempDir& d) {
         WriteBytes(d.File(), RandomBytes(4096));
         WriteBytes(d.File().string() + "-wal", RandomBytes(5000));
     }},
};

// Takes the directory and the log handling from the base fixture; the second base adds GetParam().
class DamagedStoreTest : public SettingsStoreRecoveryTest,
                         public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsSetAsideLoggedAndReplacedByAWorkingStore) {
    GetParam().damage(dir);
    // Several cases open a store while preparing the damage, so the log is cleared again to leave
    // only what the opening under test writes.
    engine::Log::Clear();
    {
        SettingsStore store(dir.Path());
        EXPECT_TRUE(store.IsPersistent());
        // Cases built on a good store had this key, so its absence shows that the replacement
        // starts empty and does not take over old rows.
        EXPECT_FALSE(store.HasKey("key0"));
        EXPECT_EQ(ErrorLinesContaining(dir.File().string() + "\" is damaged"), 1);
        EXPECT_EQ(ErrorLinesContaining("set aside as"), 1);
        store.SetInt("LEVEL1", 4);
        EXPECT_TRUE(store.ForceSave());
    }
    std::vector<std::string> aside = dir.Entries("settings.db.broken-");
    ASSERT_FALSE(aside.empty());
    // A -wal file moved along with the database matches the prefix too, so a non-empty list does
    // not yet prove that the database itself was kept.
    EXPECT_TRUE(std::any_of(aside.begin(), aside.end(), [](const std::string& name) {
        return name.find("-wal") == std::string::npos;  // the file itself, kept for inspection
    }));

    // Removes the messages of the first opening; otherwise the last check below would find them.
    engine::Log::Clear();
    SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 4);
    EXPECT_EQ(dir.Entries("settings.db.broken-").size(), aside.size());  // the fresh store is sound
    EXPECT_FALSE(engine::Log::Contains("settings store"));
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             return TestName(info.param.name);
                         });

// A -wal or -journal left next to a fresh file would be replayed into it: they move together.
TEST_F(SettingsStoreRecoveryTest, SetAsideMovesTheFileWithItsCompanions) {
    // Each file gets its own content, such as "content-wal", so a companion moved under the wrong
    // suffix is noticed.
    const std::vector<std::string> suffixes = {"", "-wal", "-shm", "-journal"};
    for (const std::string& suffix : suffixes) WriteBytes(dir.File().string() + suffix, "content" + suffix);
    std::string error;
    fs::path aside = engine::SettingsStoreFile::SetAside(dir.File(), error);
    ASSERT_FALSE(aside.empty()) << error;
    EXPECT_EQ(aside.parent_path(), dir.Path());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(aside.filename().string().rfind("settings.db.broken-", 0), 0u);
    for (const std::string& suffix : suffixes) {
        SCOPED_TRACE(suffix);
        EXPECT_FALSE(fs::exists(dir.File().string() + suffix));
        std::ifstream moved(aside.string() + suffix);
        std::string content;
        moved >> content;
        EXPECT_EQ(content, "content" + suffix);
    }
}

// The rounds follow each other at once, and each one overwrites the fresh store left by the round
// before. A repeated aside name would replace an earlier copy and leave fewer than three.
TEST_F(SettingsStoreRecoveryTest, EachDamagedFileGetsItsOwnAsideName) {
    for (int round = 0; round < 3; ++round) {
        WriteBytes(dir.File(), RandomBytes(1000));
        SettingsStore store(dir.Path());
        EXPECT_TRUE(store.IsPersistent());
    }
    EXPECT_EQ(dir.Entries("settings.db.broken-").size(), 3u);
}

// SQLite takes a file of zero length for an empty database, so nothing is lost by using it in
// place.
TEST_F(SettingsStoreRecoveryTest, EmptyFileIsAFreshStoreNotDamage) {
    WriteBytes(dir.File(), "");
    SettingsStore store(dir.Path());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(dir.Entries("settings.db.broken-").empty());
    EXPECT_FALSE(engine::Log::Contains("settings store"));
}

// The two paths from prepare are equal when the directory itself cannot be made, and differ when
// the directory exists but the settings.db in it cannot be used.
struct UnwritableCase {
    const char* name;
    int storedLevel;    // what the file there holds under LEVEL1 (0: nothing readable)
    // Prepares the place; returns the data directory to open and the path the log must name.
    std::function<std::pair<fs::path, fs::path>(const TempDir&)> prepare;
};
void PrintTo(const UnwritableCase& unwritable, std::ostream* out) {
    *out << unwritable.name;
}

const UnwritableCase kUnwritableCases[] = {
    {"data directory under a plain file", 0,
     [](const TempDir& d) {
         // A plain file in the middle of a path makes creating the directory fail whatever the
         // permissions are.
         WriteBytes(d.Path() / "plain-file", "x");
         fs::path dataDir = d.Path() / "plain-file" / "kuji";
         return std::pair{dataDir, dataDir};
     }},
    {"read-only data directory", 0,
     [](const TempDir& d) {
         fs::path dataDir = d.Path() / "locked";
         fs::create_directory(dataDir);
         chmod(dataDir.c_str(), 0555);
         return std::pair{dataDir, dataDir / "settings.db"};
     }},
    {"read-only data directory holding a store", 7,
     [](const TempDir& d) {
         // Unescaped in a URI, %41 would decode to A, ? would start the parameters and # would end
         // the path, so the store would look for a different file.
         fs::path dataDir = d.Path() / "locked" / "odd %41 ?x=1#name";  // read back through a file: URI
         // The temporary store is destroyed at the end of this statement, so the row is saved and
         // the file closed before the directory is locked.
         SettingsStore(dataDir).SetInt("LEVEL1", 7);
         chmod(dataDir.c_str(), 0555);
         return std::pair{dataDir, dataDir / "settings.db"};
     }},
    {"damaged file in a read-only data directory", 0,
     [](const TempDir& d) {
         fs::path dataDir = d.Path() / "locked";
         fs::create_directory(dataDir);
         // Setting a file aside is a rename, which needs write permission on the directory, so
         // here the damaged file can be neither moved nor replaced.
         WriteBytes(dataDir / "settings.db", "not a database");
         chmod(dataDir.c_str(), 0555);
         return std::pair{dataDir, dataDir / "settings.db"};
     }},
};

class UnwritableStoreTest : public SettingsStoreRecoveryTest,
                            public ::testing::WithParamInterface<UnwritableCase> {
protected:
    // The loop visits "locked", then the oddly named directory inside it if there is one, and
    // stops at the first path that does not exist.
    void TearDown() override {
        // So that the directory can be removed.
        for (fs::path locked = dir.Path() / "locked"; fs::exists(locked); locked /= "odd %41 ?x=1#name")
            chmod(locked.c_str(), 0755);
        // The override hides the base version; without this call echo would stay off and a failed
        // test would not print its log.
        SettingsStoreRecoveryTest::TearDown();
    }
};

TEST_P(UnwritableStoreTest, KeepsValuesInMemoryAndSaysSoOnce) {
    UnprivilegedScope asUser(dir.Path());  // file permissions do not bind root
    // With root's rights the read-only directories could be written and those cases would show
    // nothing. The scope begins before prepare and lasts to the end of the test, so setup and
    // store both run under it.
    ASSERT_TRUE(asUser.Holds());
    auto [dataDir, named] = GetParam().prepare(dir);
    SettingsStore store(dataDir);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(ErrorLinesContaining(named.string()), 1);
    EXPECT_EQ(ErrorLinesContaining("kept in memory only"), 1);
    // Being unable to save does not prevent reading: the locked directory that holds a store
    // yields 7, the others the default 0.
    EXPECT_EQ(store.GetInt("LEVEL1"), GetParam().storedLevel);

    store.SetInt("COINS1", 30);
    store.SetString("CHARACTER1", "skin2");
    EXPECT_FALSE(store.ForceSave());
    store.Tick(100.0);
    EXPECT_EQ(store.GetInt("COINS1"), 30);
    EXPECT_EQ(store.GetString("CHARACTER1"), "skin2");
    EXPECT_EQ(ErrorLinesContaining("settings store"), 1);  // said once, at open
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, UnwritableStoreTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const ::testing::TestParamInfo<UnwritableCase>& info) {
                             return TestName(info.param.name);
                         });

// A full disk: the file may not grow past a few pages, and one value does not fit.
TEST_F(SettingsStoreRecoveryTest, RefusedSaveIsLoggedOnceKeepsValuesAndIsRetried) {
    // The limit of 32 KiB leaves room for the small values but not for the 200 KiB string set
    // below.
    SettingsStore store(dir.Path(), {.maxFileBytes = 32 * 1024});
    store.SetInt("COINS1", 10);
    ASSERT_TRUE(store.ForceSave());

    store.SetInt("COINS1", 20);
    store.SetString("huge", std::string(200 * 1024, 'h'));
    EXPECT_FALSE(store.ForceSave());
    EXPECT_FALSE(store.ForceSave());
    // Twenty ticks from 0 to 4.75 give the timed save chances to retry, and still only one error
    // line may appear.
    for (double t = 0; t < 5; t += 0.25) store.Tick(t);
    EXPECT_TRUE(store.SaveFailing());
    EXPECT_EQ(ErrorLinesContaining("cannot save to \"" + dir.File().string()), 1);
    EXPECT_TRUE(engine::Log::Contains("full"));
    EXPECT_EQ(store.GetInt("COINS1"), 20);
    EXPECT_EQ(store.GetString("huge").size(), 200u * 1024u);
    {
        SettingsStore disk(dir.Path());  // the refused transaction left nothing half done
        EXPECT_EQ(disk.GetInt("COINS1"), 10);
        EXPECT_FALSE(disk.HasKey("huge"));
    }

    // Without the large value the pending changes fit again. The tick at 6.0 lies past all earlier
    // ones, and the save it makes has to clear the failing state without a call to ForceSave.
    store.DeleteKey("huge");
    store.Tick(6.0);
    EXPECT_FALSE(store.SaveFailing());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_TRUE(engine::Log::Contains("works again"));
    store.Close();
    SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("COINS1"), 20);
    EXPECT_FALSE(reopened.HasKey("huge"));
}

// Another program overwrites the file while the game runs: the save finds the damage, the file is
// set aside, and everything the game holds goes into a fresh one, within the same save.
TEST_F(SettingsStoreRecoveryTest, FileDamagedDuringTheRunIsReplacedWithEveryValue) {
    SettingsStore store(dir.Path());
    store.SetInt("LEVEL1", 5);
    store.SetString("CHARACTER1", "skin3");
    ASSERT_TRUE(store.ForceSave());
    // A page still in the write-ahead log would be read in preference to the overwritten one, and
    // the damage could go unseen.
    RunSql(dir.File(), "PRAGMA wal_checkpoint(TRUNCATE)");  // every page in the main file
    {
        std::fstream file(dir.File(), std::ios::binary | std::ios::in | std::ios::out);
        // Writing over the same file keeps the store's open connection on the damaged bytes; a new
        // file under that name would leave the connection on the old, good one. The block closes
        // the stream, so the bytes are written out before the next save.
        file << RandomBytes(static_cast<size_t>(fs::file_size(dir.File())));
    }

    store.SetInt("COINS1", 40);
    EXPECT_TRUE(store.ForceSave());
    EXPECT_EQ(ErrorLinesContaining(dir.File().string() + "\" is damaged"), 1);
    EXPECT_EQ(ErrorLinesContaining("set aside as"), 1);
    EXPECT_EQ(ErrorLinesContaining("cannot save"), 0);
    store.Close();

    SettingsStore reopened(dir.Path());
    // LEVEL1 and CHARACTER1 were saved before the damage and not changed since, so they are here
    // only if the fresh file received all values and not just the pending COINS1.
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 5);
    EXPECT_EQ(reopened.GetString("CHARACTER1"), "skin3");
    EXPECT_EQ(reopened.GetInt("COINS1"), 40);
    EXPECT_EQ(dir.Entries("settings.db.broken-").size(), 1u);
}

// The file made read-only under the game: the store reads it, refuses nothing to the game, and
// saves again once the file can be written.
TEST_F(SettingsStoreRecoveryTest, ReadOnlyFileKeepsValuesReadableAndSavesWhenWritableAgain) {
    UnprivilegedScope asUser(dir.Path());  // file permissions do not bind root
    ASSERT_TRUE(asUser.Holds());
    {
        SettingsStore store(dir.Path());
        store.SetInt("LEVEL1", 3);
    }
    ASSERT_EQ(chmod(dir.File().c_str(), 0444), 0);
    SettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("LEVEL1"), 3);
    store.SetInt("LEVEL1", 4);
    EXPECT_FALSE(store.ForceSave());
    EXPECT_FALSE(store.ForceSave());
    EXPECT_EQ(store.GetInt("LEVEL1"), 4);
    EXPECT_EQ(ErrorLinesContaining("cannot save to"), 1);
    EXPECT_TRUE(dir.Entries("settings.db.broken-").empty());  // read-only is not damage

    // SQLite creates the -wal and -shm files with the mode of the database file, so they were made
    // read-only too and are put right with it.
    for (const std::string& name : dir.Entries("settings.db"))
        ASSERT_EQ(chmod((dir.Path() / name).c_str(), 0644), 0) << name;
    // The same open store recovers: LEVEL1 = 4 was kept as unsaved through two failures and is
    // written now without being set again.
    EXPECT_TRUE(store.ForceSave());
    EXPECT_TRUE(engine::Log::Contains("works again"));
    store.Close();
    SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 4);
}

TEST_F(SettingsStoreRecoveryTest, RowsOfUnknownTypeAreSkippedWithAWarning) {
    WriteGoodStore(dir.Path(), 1);
    // The integer lies above the int maximum of 2147483647 and the real above the float maximum of
    // about 3.4e38, so neither fits the type it would be read as. The row "fine" shows that bad
    // rows do not stop the loading of good ones.
    RunSql(
        dir.File(),
        "INSERT INTO settings VALUES ('blob', x'00ff'), ('big', 9999999999), ('wide', 1e300), ('fine', 2)");
    SettingsStore store(dir.Path());
    EXPECT_TRUE(dir.Entries("settings.db.broken-").empty());
    EXPECT_FALSE(store.HasKey("blob"));
    EXPECT_FALSE(store.HasKey("big"));
    EXPECT_FALSE(store.HasKey("wide"));
    EXPECT_EQ(store.GetInt("fine"), 2);
    EXPECT_TRUE(engine::Log::Contains("key \"blob\" holds a value of unknown type"));
    EXPECT_TRUE(engine::Log::Contains("key \"big\" holds an integer out of range"));
    EXPECT_TRUE(engine::Log::Contains("key \"wide\" holds a real out of range"));
}

}  // namespace
