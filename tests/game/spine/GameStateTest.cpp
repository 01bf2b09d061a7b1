/*
 * Drives the game between Home, Playing, Win and Lose and checks what each change does to the
 * level, the map, the screens, the sounds and the analytics. The state and its screens change
 * inside setState, so they are checked right after the call. The map of a new Home is read only
 * after one more frame, which is why Frames(1) comes before those checks. A test that stores a
 * level by hand also clears mapLast and calls Reset, so that the map is chosen again for that
 * level.
 */
#include <gtest/gtest.h>

#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;
using States = kuji::Game::States;

class GameState : public ::testing::Test {
protected:
    void SetUp() override { world.Frames(1); }  // Game enters Home before its first frame
    // Counts the plays since the world was made. An effect without a channel or a source counts as
    // 0, so a sound that never played fails a check instead of crashing the test.
    int Played(const std::string& effect) const {
        auto it = world.sound->Channels().find(effect);
        return it == world.sound->Channels().end() || !it->second.source ? 0 : it->second.source->OneShotCount();
    }
    // Each recent line that holds the event name adds one. The quotes are part of the search, so a
    // longer name that merely begins with level_finish does not match.
    size_t Finishes() const {
        size_t count = 0;
        for (const std::string& line : world.services->Analytics().Recent())
            count += line.find("\"level_finish\"") != std::string::npos;
        return count;
    }
    SpineWorld world{10};
};

// Records the stored level at the moment its node is shown.
struct ShownProbe : engine::Script {
    // Stays 0 if the node is never shown, which no level in these tests equals.
    int levelWhenShown = 0;
    void OnEnable() override { levelWhenShown = kuji::VDBehaviour::dataManager()->GetLevel(); }
};

TEST_F(GameState, StartsAtHomeWithTheFirstMapAndOnlyTheHomeScreen) {
    EXPECT_EQ(world.State(), States::Home);
    ASSERT_TRUE(world.game->map);
    EXPECT_EQ(world.game->map->GetNode()->Name(), "Map0");
    EXPECT_TRUE(world.home->GetNode()->ActiveSelf());
    EXPECT_FALSE(world.inGame->GetNode()->ActiveSelf());
    ASSERT_NE(world.rig->GetCharacter(), nullptr);
    EXPECT_EQ(world.rig->GetCharacter()->label, "skin0");
}

TEST_F(GameState, WritingTheSameStateTwiceRunsOnce) {
    int events = 0;
    // Subscribed after the first frame of SetUp, so the first entry into Home is not counted.
    world.game->onStateChanged.Subscribe([&](States) { ++events; });
    kuji::Map* map = world.game->map.Get();
    world.game->setState(States::Home);
    world.Frames(1);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(world.game->map.Get(), map);  // no rebuild
}

// Pins the order inside setState: the new state is stored, the handlers run, and only then are the
// screens swapped. All of it is done when the call returns.
TEST_F(GameState, HandlersSeeTheNewStateWhileTheOldScreenStillShows) {
    bool homeShown = false;
    States seen = States::None;
    world.game->onStateChanged.Subscribe([&](States state) {
        seen = world.game->state();
        homeShown = world.home->GetNode()->ActiveSelf();
    });
    world.game->setState(States::Playing);
    EXPECT_EQ(seen, States::Playing);
    EXPECT_TRUE(homeShown);
    EXPECT_FALSE(world.home->GetNode()->ActiveSelf());
    EXPECT_TRUE(world.inGame->GetNode()->ActiveSelf());
}

TEST_F(GameState, PlayButtonStartsTheLevelInTheSameFrameAndPops) {
    ASSERT_TRUE(world.Click(world.home->bPlay.Get()));
    // No frame runs between the click and this check, so the button has to change the state
    // directly.
    EXPECT_EQ(world.State(), States::Playing);
    EXPECT_EQ(Played("Pop"), 1);
    EXPECT_TRUE(world.services->IsLevelStarted());
    EXPECT_EQ(kuji::ADataManager::Store().GetInt("VD_PLAYER_GAME_COUNT", 0), 1);
}

// A win goes through three steps: the handlers still read level 1, then level 2 is stored, then
// the win screen is shown and reads 2. A screen shown any earlier would display the old level.
TEST_F(GameState, WinAdvancesTheLevelBeforeTheWinScreenAndClearsTheMapChoice) {
    world.game->setState(States::Playing);
    int levelWhenNotified = 0;
    world.game->onStateChanged.Subscribe([&](States) { levelWhenNotified = world.data->GetLevel(); });
    auto* probe = world.win->GetNode()->AddComponent<ShownProbe>();
    world.game->setState(States::Win);
    EXPECT_EQ(levelWhenNotified, 1);
    EXPECT_EQ(probe->levelWhenShown, 2);
    EXPECT_EQ(world.data->GetLevel(), 2);
    EXPECT_TRUE(world.win->GetNode()->ActiveSelf());
    EXPECT_EQ(Played("Win"), 1);
    // With the kept choice gone, the next Home picks the map of level 2, which is Map1. Left in
    // place, it would bring Map0 back.
    EXPECT_FALSE(world.catalogue->mapLast);
    EXPECT_FALSE(world.services->IsLevelStarted());
    world.game->setState(States::Home);
    world.Frames(1);
    EXPECT_EQ(world.game->map->GetNode()->Name(), "Map1");
}

TEST_F(GameState, LosingKeepsTheLevelAndTheMapForTheRetry) {
    // At level 40 the map is drawn at random, so only a kept mapLast makes sure that the retry
    // gets the same one.
    world.data->SetInt(kuji::DataManager::LEVEL, 40);  // a random map
    world.catalogue->mapLast = nullptr;
    world.game->Reset();
    world.Frames(1);
    std::string chosen = world.game->map->GetNode()->Name();
    world.game->setState(States::Playing);
    world.game->setState(States::Lose);
    EXPECT_EQ(world.data->GetLevel(), 40);
    EXPECT_TRUE(world.lose->GetNode()->ActiveSelf());
    EXPECT_EQ(Played("Lose"), 1);
    ASSERT_TRUE(world.Click(world.lose->bRetry.Get()));
    // Retry leads back to Home and does not start the level by itself.
    EXPECT_EQ(world.State(), States::Home);
    world.Frames(1);
    EXPECT_EQ(world.game->map->GetNode()->Name(), chosen);
}

TEST_F(GameState, TrashIsEmptiedOnHomeButOtherObjectsStay) {
    world.game->setState(States::Playing);
    // A Ref turns false once its node is destroyed, so it can still be tested after the clean-up,
    // where a raw pointer would dangle.
    engine::Ref<engine::Node> spawned = world.engine.GetScene().CreateNode("fx", world.trash);
    engine::Ref<engine::Node> elsewhere = world.engine.GetScene().CreateNode("keep");
    world.game->setState(States::Home);
    world.Frames(1);
    EXPECT_FALSE(spawned);
    EXPECT_TRUE(elsewhere);
}

TEST_F(GameState, BackButtonAbandonsTheLevelOnTheSameMap) {
    std::string before = world.game->map->GetNode()->Name();
    world.game->setState(States::Playing);
    ASSERT_TRUE(world.Click(world.inGame->bBack.Get()));
    EXPECT_EQ(world.State(), States::Home);
    world.Frames(1);
    EXPECT_EQ(world.game->map->GetNode()->Name(), before);
    EXPECT_EQ(world.data->GetLevel(), 1);
}

TEST_F(GameState, SkipForARewardAdvancesWithoutAFinishNoticeAndBuildsANewMap) {
    world.game->setState(States::Playing);
    // Counted after the level has started, so its start notice is already included and any later
    // event would change the number.
    size_t events = world.services->Analytics().Recent().size();
    ASSERT_TRUE(world.Click(world.inGame->bSkip.Get()));
    EXPECT_TRUE(world.ads->IsRewardedShowing());
    EXPECT_TRUE(world.ads->overlay->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The ad plays on although the time scale is 0, so its length cannot depend on scaled game
    // time. Closing it afterwards gives the reward and sets the scale back to 1.
    world.engine.RunFor(1.1f);  // watched to the end
    world.ads->Close();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(world.State(), States::Home);
    EXPECT_EQ(world.data->GetLevel(), 2);
    EXPECT_EQ(world.services->Analytics().Recent().size(), events);  // no level_finish
    world.Frames(1);
    EXPECT_EQ(world.game->map->GetNode()->Name(), "Map1");
}

// Both the loss and the skip end the same level, so the risk is counting it twice. The level must
// go from 10 to 11 and not to 12, with a single finish notice.
TEST_F(GameState, SkippingALostLevelAdvancesOnceWithOneFinishNotice) {
    world.data->SetInt(kuji::DataManager::LEVEL, 10);  // the last map in order; level 11 plays map 0
    world.catalogue->mapLast = nullptr;
    world.game->Reset();
    world.Frames(1);
    ASSERT_EQ(world.game->map->GetNode()->Name(), "Map9");
    world.game->setState(States::Playing);
    world.game->setState(States::Lose);
    ASSERT_TRUE(world.Click(world.lose->bSkip.Get()));
    world.engine.RunFor(1.1f);
    world.ads->Close();
    EXPECT_EQ(world.State(), States::Home);
    EXPECT_EQ(world.data->GetLevel(), 11);
    EXPECT_EQ(Finishes(), 1u);  // the loss reported it; the notice of Next is dropped
    world.Frames(1);
    EXPECT_EQ(world.game->map->GetNode()->Name(), "Map0");
}

// The handler calls setState while the outer call is still telling its handlers. The inner change
// to Lose runs to its end first; the outer one must then see that the state has moved on and stop,
// or it would show the in-game screen and mark the level as started.
TEST_F(GameState, AHandlerThatMovesTheStateOnWinsOverTheStaleTransition) {
    auto id = world.game->onStateChanged.Subscribe([&](States state) {
        if (state == States::Playing) world.game->setState(States::Lose);
    });
    world.game->setState(States::Playing);
    world.game->onStateChanged.Unsubscribe(id);
    EXPECT_EQ(world.State(), States::Lose);
    EXPECT_TRUE(world.lose->GetNode()->ActiveSelf());
    EXPECT_FALSE(world.inGame->GetNode()->ActiveSelf());
    EXPECT_FALSE(world.services->IsLevelStarted());
}

TEST_F(GameState, ALevelIsWonOneSecondAfterItsLastStageEmpties) {
    world.game->setState(States::Playing);
    kuji::Map* map = world.game->map.Get();
    engine::Node* steps = map->GetNode()->Child(0);
    engine::DestroyImmediate(steps->Child(0)->Find("Guard"));
    // The frames give the map time to notice that the stage is empty and to move on to the next
    // step.
    world.Frames(2);
    EXPECT_EQ(map->actualStep, 1);
    engine::DestroyImmediate(steps->Child(1)->Find("Guard"));
    world.Frames(2);
    EXPECT_EQ(map->actualStep, 2);
    // The two frames above already count toward the second, so 0.9 stays just short of it, and the
    // further 0.2 passes it.
    world.engine.RunFor(0.9f);
    EXPECT_EQ(world.State(), States::Playing);
    world.engine.RunFor(0.2f);
    EXPECT_EQ(world.State(), States::Win);
}

}  // namespace
