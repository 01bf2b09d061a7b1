#include <gtest/gtest.h>

#include "engine/io/SettingsSystem.h"
#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;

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

}  // namespace
