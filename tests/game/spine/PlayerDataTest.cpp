/*
 * Checks how player progress and settings are stored, read back and carried over an engine
 * restart. The tests drive the game through a SpineWorld and its data object, and one of them also
 * reads the raw store behind it to pin the exact keys and numbers. The two tests that touch the
 * disk take a directory of their own, keep their worlds in inner scopes, and remove the directory
 * once those worlds are gone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/io/SettingsSystem.h"
#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;

// The process id keeps test runs that go on side by side apart. Leftovers of an earlier run with
// the same id are removed, but the directory is not created here, so whoever opens it has to do
// that.
std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kuji-spine-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(PlayerData, FreshInstallDefaults) {
    SpineWorld world;
    EXPECT_EQ(world.data->GetLevel(), 1);
    EXPECT_EQ(world.data->GetCoins(), 0);
    EXPECT_EQ(world.data->GetCharacter(), "skin0");
    EXPECT_EQ(world.data->GetSkillLevel("FireBall"), 0);
    EXPECT_TRUE(world.services->dataManager->IsSoundEffectOn());
    EXPECT_TRUE(world.services->dataManager->IsSoundMusicOn());
    EXPECT_TRUE(world.services->dataManager->IsVibrationOn());
}

// A digit 1 is appended to the whole key, after any variable part: CHARACTER plus skin41 plus 1
// gives CHARACTERskin411.
TEST(PlayerData, StoredKeysCarryTheVersionDigit) {
    SpineWorld world;
    EXPECT_EQ(world.data->NextLevel(), 2);
    world.data->SetSkillLevel("FireBall", 3);
    world.data->UnlockCharacter("skin41");
    auto& store = kuji::ADataManager::Store();
    EXPECT_EQ(store.GetInt("LEVEL1", 0), 2);
    EXPECT_EQ(store.GetInt("FireBall1", 0), 3);
    EXPECT_EQ(store.GetInt("CHARACTERskin411", 0), 1);
    world.data->SetBool("FLAG", true);
    EXPECT_EQ(store.GetInt("FLAG1", 0), 1);
    // Written past the data object, straight into the store. The default of true must not win
    // here, because the key exists and holds a number other than 1.
    store.SetInt("FLAG1", 2);
    EXPECT_FALSE(world.data->GetBool("FLAG", true));  // true exactly when it equals 1
}

TEST(PlayerData, FirstCharacterIsAlwaysUnlocked) {
    SpineWorld world;
    EXPECT_TRUE(world.data->IsUnlockCharacter("skin0"));
    EXPECT_FALSE(world.data->IsUnlockCharacter("skin1"));
    world.data->UnlockCharacter("skin1");
    EXPECT_TRUE(world.data->IsUnlockCharacter("skin1"));
}

// 0.8 + 0.4 + 0.4 gives 1.6, so the part beyond a full bar is kept. The tolerance covers float
// rounding in the sums.
TEST(PlayerData, UnlockProgressIsNeverClamped) {
    SpineWorld world;
    world.data->AddCharacterUnlock(0.8f);
    world.data->AddCharacterUnlock(0.4f);
    world.data->AddCharacterUnlock(0.4f);
    EXPECT_NEAR(world.data->GetCharacterUnlock(), 1.6f, 1e-5f);
}

TEST(PlayerData, DeleteAllNeedsForce) {
    SpineWorld world;
    world.data->SetCoins(50);
    world.data->DeleteAll(false);
    EXPECT_EQ(world.data->GetCoins(), 50);
    world.data->DeleteAll(true);
    EXPECT_EQ(world.data->GetCoins(), 0);
}

TEST(PlayerData, ARefusedSaveIsLoggedAndEveryValueStaysReadable) {
    auto dir = FreshDir("refused");
    {
        SpineWorld world;
        // A disk that takes a few pages and no more.
        ASSERT_TRUE(kuji::ADataManager::Store().Open(dir, {0.0, 16 * 1024}));
        world.Frames(1);
        // Emptied after the first frame, so that the message looked for below can come only from
        // the saves that follow.
        engine::Log::Clear();
        // 200000 characters cannot fit into the 16 * 1024 = 16384 bytes allowed above, so a save
        // holding this value has to be refused.
        world.data->SetString("NOTE", std::string(200000, 'x'));
        world.data->SetCoins(120);
        EXPECT_EQ(world.data->NextLevel(), 2);
        world.data->ForceSave();
        world.Frames(3);  // the store keeps retrying at the end of frames
        EXPECT_TRUE(engine::Log::Contains("cannot save")) << "a refused write is reported";
        EXPECT_EQ(world.data->GetCoins(), 120);
        EXPECT_EQ(world.data->GetLevel(), 2);
        EXPECT_EQ(world.data->GetString("NOTE", "").size(), 200000u);
        world.game->setState(kuji::Game::States::Playing);  // play goes on
        world.game->setState(kuji::Game::States::Win);
        // The level was 2 after NextLevel, and the win moves it to 3 in memory although the disk
        // refuses the data.
        EXPECT_EQ(world.data->GetLevel(), 3);
    }
    std::filesystem::remove_all(dir);
}

// The first world must be destroyed before the second opens the same directory, which is why each
// has its own scope. The values read in the second can then come only from the disk.
TEST(PlayerData, ValuesSurviveARestart) {
    auto dir = FreshDir("restart");
    {
        SpineWorld world(3, AdsManager::ProviderMode::Ready, dir);
        world.data->NextLevel();
        world.data->SetCoins(75);
        world.data->SetSkillLevel("Laser", 2);
        world.services->dataManager->SetVibration(false);
    }  // the engine saves when it goes
    {
        SpineWorld world(3, AdsManager::ProviderMode::Ready, dir);
        EXPECT_EQ(world.data->GetLevel(), 2);
        EXPECT_EQ(world.data->GetCoins(), 75);
        EXPECT_EQ(world.data->GetSkillLevel("Laser"), 2);
        EXPECT_FALSE(world.services->dataManager->IsVibrationOn());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
