/*
 * Checks how the catalogue chooses the map of a level and the player's character, and how it looks
 * up named entries. Each test builds its own world, writes a level or a character into the data
 * manager and reads the choice back from the catalogue. GetMap keeps its choice in mapLast, so a
 * test that changes the level clears mapLast before it asks again.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;

int MapIndexOf(kuji::Map* map) {
    std::string name = map->GetNode()->Name();  // "Map7"
    return std::stoi(name.substr(3));
}

TEST(Catalogue, LevelsPlayTheMapsInOrderThenAtRandom) {
    SpineWorld world(10);
    // Keeps maps 0 to 3 out of the random stretch, which leaves maps 4 to 9.
    world.catalogue->ignoreFirstMapRandom = 4;
    for (int level = 1; level <= 11; ++level) {
        world.data->SetInt(kuji::DataManager::LEVEL, level);
        world.catalogue->mapLast = nullptr;
        // Level 1 plays map 0 and level 10 plays map 9; level 11 starts over at map 0, and the
        // random choice begins at level 12.
        EXPECT_EQ(MapIndexOf(world.catalogue->GetMap()), level == 11 ? 0 : level - 1) << "level " << level;
    }
    std::set<int> seen;
    // These 68 draws must hit all six maps. If the draws are even, the odds of missing one are
    // about 1 in 40,000.
    for (int level = 12; level < 80; ++level) {
        world.data->SetInt(kuji::DataManager::LEVEL, level);
        world.catalogue->mapLast = nullptr;
        int index = MapIndexOf(world.catalogue->GetMap());
        EXPECT_GE(index, 4);
        EXPECT_LT(index, 10);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Catalogue, TemplatesLoadOnceAndTheLastChoiceIsKept) {
    SpineWorld world(10);
    // Level 30 lies in the random stretch, so a second call that drew again could return another
    // map.
    world.data->SetInt(kuji::DataManager::LEVEL, 30);
    world.catalogue->mapLast = nullptr;
    kuji::Map* first = world.catalogue->GetMap();
    EXPECT_EQ(world.catalogue->GetMap(), first);  // kept until cleared, even a random one
    EXPECT_FALSE(first->GetNode()->InScene());    // templates never enter the scene
}

TEST(Catalogue, CountsTheMapTemplatesWhenNotConfigured) {
    SpineWorld world(0);
    EXPECT_EQ(world.catalogue->_numberMaps, 10);
}

TEST(Catalogue, CharactersLoadInOrderAndLocksAreFound) {
    SpineWorld world;
    ASSERT_EQ(world.catalogue->characters.size(), 3u);
    EXPECT_TRUE(engine::Log::Contains("[Characters/Character] : 3 Character load !"));
    EXPECT_EQ(world.catalogue->GetCharacter()->label, "skin0");
    // A stored label that matches no character falls back to the first one, just as when nothing
    // has been chosen.
    world.data->SetCharacter("gone");
    EXPECT_EQ(world.catalogue->GetCharacter()->label, "skin0");
    world.data->SetCharacter("skin2");
    EXPECT_EQ(world.catalogue->GetCharacter()->label, "skin2");

    // skin0 does not count as locked, so the search starts at skin1. Once the other two are
    // unlocked, both lookups return null.
    EXPECT_EQ(world.catalogue->GetCharacterFirstLock()->label, "skin1");
    kuji::Character* random = world.catalogue->GetCharacterRandomLock();
    ASSERT_NE(random, nullptr);
    EXPECT_NE(random->label, "skin0");
    world.data->UnlockCharacter("skin1");
    world.data->UnlockCharacter("skin2");
    EXPECT_EQ(world.catalogue->GetCharacterFirstLock(), nullptr);
    EXPECT_EQ(world.catalogue->GetCharacterRandomLock(), nullptr);
}

TEST(Catalogue, NamedListsReturnTheFirstEntryOfAName) {
    SpineWorld world;
    auto one = engine::Node::CreateDetached("one");
    auto two = engine::Node::CreateDetached("two");
    world.catalogue->prefabs = {{"Dog", one.get()}, {"Dog", two.get()}};
    EXPECT_EQ(world.catalogue->GetPrefab("Dog"), one.get());
    // Names are matched with their case, and an unknown name gives null.
    EXPECT_EQ(world.catalogue->GetPrefab("dog"), nullptr);
}

}  // namespace
