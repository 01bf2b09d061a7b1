/*
 * Checks when changed settings reach the disk, by stepping an engine on a temporary directory and
 * reading the result back through a second store. Each test opens the settings first, runs a
 * frame, changes a value in the live store and compares it with what OnDisk finds.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SettingsSystem.h"
#include "tests/engine/io_store/TempDir.h"

namespace {

using engine::SettingsStore;
using kuji_test::TempDir;

// Opens a new store for each call, so the answer comes from what was saved and not from the live
// store's memory. A missing key gives nullopt, which equals no number.
std::optional<int> OnDisk(const std::filesystem::path& dataDir, const std::string& key) {
    SettingsStore reader(dataDir);
    if (!reader.HasKey(key)) return std::nullopt;
    return reader.GetInt(key);
}

class SettingsSystemTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override {
        kuji_test::PrintLogIfFailed();
        engine::Log::SetEcho(true);
    }

    TempDir dir;
};

// Saving follows real time: a paused game (time scale 0, an advertisement showing) still saves.
TEST_F(SettingsSystemTest, SavesWithinASecondOfRealTimeEvenWhilePaused) {
    engine::Engine engine;
    engine::SettingsSystem& settings = engine.GetSystem<engine::SettingsSystem>();
    ASSERT_TRUE(settings.Open(dir.Path()));
    engine.GetClock().timeScale = 0.0f;

    engine.Step(1.0f / 60.0f);
    settings.Store().SetInt("COINS1", 5);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(OnDisk(dir.Path(), "COINS1"), 5);

    // This change follows right after a save, so it has to wait: still 5 after 0.5 s, 6 by 1.05 s.
    settings.Store().SetInt("COINS1", 6);
    engine.RunFor(0.5f);
    EXPECT_EQ(OnDisk(dir.Path(), "COINS1"), 5);  // changes are batched, not written every frame
    engine.RunFor(0.55f);
    EXPECT_EQ(OnDisk(dir.Path(), "COINS1"), 6);
}

TEST_F(SettingsSystemTest, QuitSavesAtOnce) {
    engine::Engine engine;
    engine::SettingsSystem& settings = engine.GetSystem<engine::SettingsSystem>();
    ASSERT_TRUE(settings.Open(dir.Path()));
    engine.Step(1.0f / 60.0f);
    settings.Store().SetInt("LEVEL1", 9);
    engine.Quit();
    EXPECT_EQ(OnDisk(dir.Path(), "LEVEL1"), 9);
}

}  // namespace
