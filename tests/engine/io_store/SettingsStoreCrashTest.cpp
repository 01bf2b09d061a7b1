#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/math/Random.h"
#include "tests/engine/io_store/TempDir.h"

namespace {

using engine::SettingsStore;
using kuji_test::TempDir;

// Keys written together with one counter; every save carries all of them in one transaction.
const char* const kCounterKeys[] = {"LEVEL1", "COINS1", "FireBall1", "CHARACTERskin41"};
constexpr const char* kProgressKey = "CHARACTERUNLOCK1";  // counter / 2, a float
constexpr const char* kNameKey = "CHARACTER1";            // "skin" + counter
constexpr const char* kOddKey = "scratch";                // present exactly when the counter is odd
constexpr int kRuns = 50;
constexpr int kLongestLifeMicros = 40000;

std::string NameFor(int counter) {
    return "skin" + std::to_string(counter);
}

// The child: continues the counter it finds and writes forever, saving by ForceSave and by Tick
// in turn, with DeleteAll rewrites now and then. After each ForceSave that returned, it reports
// the counter: that state must survive the kill.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dataDir, int reportFd) {
    engine::Log::SetEcho(false);
    SettingsStore store(dataDir, {.saveInterval = 1.0});
    int counter = store.GetInt(kCounterKeys[0], 0);
    double clock = 0.0;
    for (;;) {
        ++counter;
        if (counter % 40 == 0) store.DeleteAll();
        for (const char* key : kCounterKeys) store.SetInt(key, counter);
        store.SetFloat(kProgressKey, counter * 0.5f);
        store.SetString(kNameKey, NameFor(counter));
        if (counter % 2)
            store.SetInt(kOddKey, counter);
        else
            store.DeleteKey(kOddKey);

        if (counter % 3 == 0) {
            if (store.ForceSave()) (void)!write(reportFd, &counter, sizeof counter);
        } else {
            clock += 0.4;
            store.Tick(clock);
        }
    }
}

// Every key agrees with the counter: no transaction was torn.
int ExpectConsistentState(const SettingsStore& store) {
    int counter = store.GetInt(kCounterKeys[0], 0);
    for (const char* key : kCounterKeys) EXPECT_EQ(store.GetInt(key, 0), counter) << key;
    EXPECT_EQ(store.GetFloat(kProgressKey, 0.0f), counter * 0.5f);
    EXPECT_EQ(store.GetString(kNameKey, NameFor(0)), NameFor(counter));
    if (counter % 2)
        EXPECT_EQ(store.GetInt(kOddKey, -1), counter);
    else
        EXPECT_FALSE(store.HasKey(kOddKey));
    return counter;
}

int LastReported(int readFd) {
    int last = 0, value = 0;
    while (read(readFd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
    return last;
}

TEST(SettingsStoreCrashTest, KilledWriterAlwaysLeavesAConsistentEarlierState) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::Random::Seed(20240611);
    TempDir dir;
    int previous = 0, killedAfterSaving = 0;

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);  // the writer never waits on the parent
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(dir.Path(), fds[1]);
        }
        close(fds[1]);
        timespec life{0, 1000L * engine::Random::Range(0, kLongestLifeMicros)};
        nanosleep(&life, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
        int reported = LastReported(fds[0]);
        close(fds[0]);

        SettingsStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        int counter = ExpectConsistentState(store);
        EXPECT_GE(counter, reported) << "a save that returned was lost";
        EXPECT_GE(counter, previous) << "the store went back in time";
        if (reported > 0) ++killedAfterSaving;
        previous = counter;
    }
    EXPECT_TRUE(dir.Entries("settings.db.broken-").empty());
    EXPECT_FALSE(engine::Log::Contains("settings store"));
    EXPECT_GT(killedAfterSaving, 0) << "no writer got to save before the kill: the test showed nothing";
    kuji_test::PrintLogIfFailed();
    engine::Log::SetEcho(true);
}

}  // namespace
