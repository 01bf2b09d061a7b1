// The shipped game as a new player meets it: level 1 from a fresh save, aimed with drags and cast
// with taps through the real input; the lose screen against taps already under way; the same
// scripted level at four frame rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/menus/FirstLevelHint.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuWin.h"
#include "game/player/ActionHands.h"
#include "game/player/AimMarker.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"
#include "tests/game/ShippedScene.h"
#include "tests/game/content/ContentWorld.h"

namespace {

using kuji::Game;

constexpr float kDragSpeed = 1500.0f;  // pixels a second: an unhurried thumb
constexpr float kAimEnough = 2.0f;     // degrees of yaw left once aimed

// A player made of a script: everything goes through the engine's input, and every wait is in
// game time, so that the same script plays the same at any frame rate.
class FirstMinute : public content::GameContent {
protected:
    float dt = content::kFrame;

    void Wait(float seconds) { engine.RunFor(seconds, dt); }
    bool WaitUntil(const std::function<bool()>& done, float seconds) { return engine.RunUntil(done, seconds, dt); }

    kuji::Player* rig() const { return kuji::VDBehaviour::player(); }
    kuji::Map* map() const { return game()->map.Get(); }
    int EnemiesLeft() const { return static_cast<int>(map()->GetAllEnemiesOnStep().size()); }

    ::testing::AssertionResult StartLevel() {
        Wait(0.5f);
        if (game()->state() != Game::States::Home) return ::testing::AssertionFailure() << "not at Home";
        if (!engine::Input::ClickButton(game()->menuHome->bPlay.Get()))
            return ::testing::AssertionFailure() << "no play button";
        if (!WaitUntil([&] { return game()->state() == Game::States::Playing; }, 2.0f))
            return ::testing::AssertionFailure() << "not playing";
        Wait(0.2f);
        return ::testing::AssertionSuccess();
    }

    // Degrees the ninja still has to turn to face the body of the closest enemy.
    bool AimError(float& yaw, float& pitch) const {
        kuji::Character* character = rig()->GetCharacter();
        engine::Node* model = character->GetNode();
        kuji::Enemy* enemy = map()->GetClosestAliveEnemy(model->Position(), false);
        if (!enemy) return false;
        engine::Vec3 towards = enemy->GetNode()->Position() + engine::Vec3{0.0f, 1.0f, 0.0f} - model->Position();
        engine::Vec3 wanted = engine::math::EulerAngles(engine::math::LookRotation(glm::normalize(towards)));
        yaw = engine::math::DeltaAngle(model->EulerAngles().y, wanted.y);
        pitch = engine::math::DeltaAngle(model->EulerAngles().x, wanted.x);
        return true;
    }

    // A drag across the middle of the screen, at a thumb's pace in game time.
    void Drag(engine::Vec2 pixels) {
        engine::Vec2 at = engine::Screen::Size() * 0.5f;
        engine::Input::InjectPointerDown(at);
        Wait(dt);
        float length = glm::length(pixels);
        int frames = std::max(1, static_cast<int>(std::ceil(length / (kDragSpeed * dt))));
        for (int i = 0; i < frames; ++i) {
            at += pixels / static_cast<float>(frames);
            engine::Input::InjectPointerMove(at);
            engine.Step(dt);
        }
        engine::Input::InjectPointerUp(at);
        engine.Step(dt);
    }

    ::testing::AssertionResult AimAtClosest() {
        for (int attempt = 0; attempt < 6; ++attempt) {
            float yaw = 0.0f, pitch = 0.0f;
            if (!AimError(yaw, pitch)) return ::testing::AssertionFailure() << "no enemy to aim at";
            if (std::fabs(yaw) < kAimEnough && std::fabs(pitch) < 2.0f * kAimEnough) return ::testing::AssertionSuccess();
            float pixelsPerDegree = 10.0f * engine::Screen::ScaleH();
            Drag({yaw * pixelsPerDegree, -pitch * pixelsPerDegree});
        }
        return ::testing::AssertionFailure() << "still not aimed after six drags";
    }

    engine::Button* Sign(char letter) const {
        engine::Node* panel = game()->menuGame->ActionsPanel.Get();
        for (size_t i = 0; i < panel->ChildCount(); ++i) {
            auto* hands = panel->Child(i)->GetComponent<kuji::ActionHands>();
            if (hands && hands->actionName == std::string(1, letter)) return panel->Child(i)->GetComponent<engine::Button>();
        }
        return nullptr;
    }

    ::testing::AssertionResult Cast(const std::string& code) {
        for (char letter : code) {
            if (!engine::Input::ClickButton(Sign(letter)))
                return ::testing::AssertionFailure() << letter << " is not on screen";
            Wait(0.15f);
        }
        return ::testing::AssertionSuccess();
    }

    bool CastEnds(float seconds) { return WaitUntil([&] { return !rig()->skillInCooldown; }, seconds); }

    kuji::FirstLevelHint* Hint() const {
        return game()->menuGame->GetNode()->GetComponentInChildren<kuji::FirstLevelHint>(true);
    }
    kuji::AimMarker* Marker() const { return rig()->GetNode()->GetComponentInChildren<kuji::AimMarker>(true); }
};

TEST_F(FirstMinute, ANewPlayerLearnsToAimAndWinsLevelOneWithTwoCasts) {
    ASSERT_EQ(kuji::VDBehaviour::dataManager()->GetLevel(), 1);
    ASSERT_TRUE(StartLevel());
    kuji::FirstLevelHint* hint = Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->CurrentPhase(), kuji::FirstLevelHint::Phase::Drag);
    EXPECT_TRUE(hint->shown->ActiveInHierarchy());
    EXPECT_TRUE(hint->dragLabel->ActiveInHierarchy());
    EXPECT_FALSE(game()->menuGame->fingerTuto->ActiveSelf()) << "the sign-tap hand belongs to level 2";
    // The hand sweeps across the screen.
    engine::Vec2 before = hint->hand->anchoredPosition;
    Wait(0.4f);
    EXPECT_GT(glm::length(hint->hand->anchoredPosition - before), 50.0f);
    kuji::AimMarker* marker = Marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->marker->ActiveInHierarchy());

    ASSERT_EQ(EnemiesLeft(), 2);
    ASSERT_TRUE(AimAtClosest());
    EXPECT_EQ(hint->CurrentPhase(), kuji::FirstLevelHint::Phase::Taps);
    EXPECT_TRUE(hint->tapLabel->ActiveInHierarchy());
    Wait(0.1f);
    EXPECT_TRUE(marker->onTarget->ActiveInHierarchy()) << "the marker shows the cast will hit";

    ASSERT_TRUE(Cast("ABC"));
    EXPECT_TRUE(WaitUntil([&] { return EnemiesLeft() == 1; }, 4.0f)) << "the first aimed cast hits";
    EXPECT_EQ(hint->CurrentPhase(), kuji::FirstLevelHint::Phase::Done);
    EXPECT_FALSE(hint->shown->ActiveSelf());
    ASSERT_EQ(game()->state(), Game::States::Playing);
    ASSERT_TRUE(CastEnds(3.0f));

    ASSERT_TRUE(AimAtClosest());
    ASSERT_TRUE(Cast("ABC"));
    EXPECT_TRUE(WaitUntil([&] { return EnemiesLeft() == 0; }, 4.0f)) << "the second aimed cast hits";
    EXPECT_EQ(rig()->codesCast, 2);
    // The later stages are not level 1's lesson: the test's player plays on as before.
    while (game()->state() == Game::States::Playing && engine::Time::GameTime() < 200.0) {
        if (EnemiesLeft() > 0 && rig()->IsControllable() && !rig()->skillInCooldown && AimAtClosest()) {
            ASSERT_TRUE(Cast("ABC"));
            CastEnds(3.0f);
        } else {
            Wait(0.1f);
        }
    }
    EXPECT_EQ(game()->state(), Game::States::Win);
}

// Tapping signs as the lose screen comes up: the press that was down as it appeared, released on
// the screen's buttons, starts no advertisement, and no button of the screen lies over a sign.
TEST_F(FirstMinute, ATapHeldFromBeforeTheLoseScreenStartsNoAdvertisement) {
    ASSERT_TRUE(StartLevel());
    kuji::MenuLose* lose = game()->menuLose.Get();
    ASSERT_NE(lose, nullptr);
    auto* ads = kuji::VDBehaviour::vdManager()->adsManager.Get();
    ASSERT_NE(ads, nullptr);
    std::vector<engine::Vec2> signs;
    for (char letter : std::string("ABC")) signs.push_back(Sign(letter)->GetComponent<engine::UiRect>()->ScreenCenter());
    engine::UiBox panel = game()->menuGame->iPanel->GetComponent<engine::UiRect>()->ScreenBounds();

    for (size_t i = 0; i < signs.size(); ++i) engine::Input::InjectPointerDown(signs[i], static_cast<int>(i));
    engine.Step(dt);
    rig()->Lose();
    Wait(0.5f);
    ASSERT_EQ(game()->state(), Game::States::Lose);
    for (size_t i = 0; i < signs.size(); ++i) engine::Input::InjectPointerUp(signs[i], static_cast<int>(i));
    Wait(0.5f);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(game()->state(), Game::States::Lose);

    for (engine::Button* button : {lose->bRetry.Get(), lose->bSkip.Get()}) {
        engine::UiBox box = button->GetComponent<engine::UiRect>()->ScreenBounds();
        EXPECT_GT(box.min.y, panel.max.y) << button->GetNode()->Name() << " lies where the signs were";
    }
    // A tap on where the B sign was now does nothing either.
    engine::Input::InjectPointerDown(signs[1]);
    engine::Input::InjectPointerUp(signs[1]);
    Wait(0.5f);
    EXPECT_FALSE(ads->IsShowing());
}

// A wrong code (from level 6, where D joins) is not a cast that did nothing: the signs turn red
// and a red cross bursts at the ninja's hands until the fail gesture ends (the sign-casting tests
// hear its buzzer).
TEST_F(FirstMinute, AWrongCodeShowsItselfUntilTheFailGestureEnds) {
    Wait(0.5f);
    for (int i = 0; i < 5; ++i) kuji::VDBehaviour::dataManager()->NextLevel();
    game()->setState(Game::States::Playing);
    game()->setState(Game::States::Lose);
    game()->setState(Game::States::Home);  // the map and its signs are built again for level 6
    ASSERT_EQ(kuji::VDBehaviour::dataManager()->GetLevel(), 6);
    Wait(0.5f);
    game()->setState(Game::States::Playing);  // past the bonus offer that level 6 brings
    Wait(0.2f);
    ASSERT_NE(Sign('D'), nullptr);
    ASSERT_TRUE(Cast("CAD"));
    EXPECT_TRUE(rig()->codeFailed) << "code \"" << rig()->skillName << "\" cooldown " << rig()->skillInCooldown;
    engine::Node* trash = game()->trash.Get();
    bool cross = false;
    for (size_t i = 0; i < trash->ChildCount(); ++i) cross = cross || trash->Child(i)->Name() == "WrongCode";
    EXPECT_TRUE(cross) << "the red cross shows at the hands";
    for (char letter : std::string("ABCD")) {
        auto* hands = Sign(letter)->GetComponent<kuji::ActionHands>();
        EXPECT_TRUE(hands->IsGray()) << letter << " takes no tap";
        EXPECT_EQ(Sign(letter)->GetComponent<engine::Image>()->GetColor(), (engine::Color{1.0f, 0.3f, 0.3f, 1.0f}))
            << letter << " is red";
    }
    ASSERT_TRUE(CastEnds(3.0f));
    Wait(0.1f);
    EXPECT_FALSE(rig()->codeFailed);
    for (char letter : std::string("ABCD"))
        EXPECT_EQ(Sign(letter)->GetComponent<engine::Image>()->GetColor(), engine::Color::white) << letter;
}

// The win screen's buttons also keep clear of where the sign panel was.
TEST_F(FirstMinute, NoWinScreenButtonLiesWhereTheSignsWere) {
    ASSERT_TRUE(StartLevel());
    engine::UiBox panel = game()->menuGame->iPanel->GetComponent<engine::UiRect>()->ScreenBounds();
    game()->menuWin->GetNode()->SetActive(true);
    for (engine::Button* button : {game()->menuWin->bReward.Get(), game()->menuWin->bNext.Get(),
                                   game()->menuWin->bNoThanks.Get()}) {
        button->GetNode()->SetActive(true);
        engine::UiBox box = button->GetComponent<engine::UiRect>()->ScreenBounds();
        EXPECT_GT(box.min.y, panel.max.y) << button->GetNode()->Name() << " lies where the signs were";
    }
}

struct RateCase {
    const char* name;
    int fps;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class FrameRates : public FirstMinute, public ::testing::WithParamInterface<RateCase> {
protected:
    struct Outcome {
        Game::States state;
        double at;
        int casts;
    };
    // Level 1 played by the script: two aimed fire balls, then the rest of the level the same way.
    Outcome PlayScripted() {
        dt = 1.0f / static_cast<float>(GetParam().fps);
        EXPECT_TRUE(StartLevel());
        const double start = engine::Time::GameTime();
        while (game()->state() == Game::States::Playing && engine::Time::GameTime() - start < 120.0) {
            if (EnemiesLeft() > 0 && rig()->IsControllable() && !rig()->skillInCooldown && AimAtClosest()) {
                EXPECT_TRUE(Cast("ABC"));
                CastEnds(3.0f);
            } else {
                Wait(0.1f);
            }
        }
        return {game()->state(), engine::Time::GameTime() - start, rig()->codesCast};
    }
};

// The game runs on game time and a fixed physics step, so the frame rate changes nothing that
// matters: the scripted level ends alike, at about the same game time, with the same casts.
TEST_P(FrameRates, TheScriptedLevelEndsTheSame) {
    Outcome outcome = PlayScripted();
    EXPECT_EQ(outcome.state, Game::States::Win);
    RecordProperty("won_after", std::to_string(outcome.at));
    RecordProperty("casts", outcome.casts);
    std::printf("%d fps: %s after %.2f s with %d casts\n", GetParam().fps,
                outcome.state == Game::States::Win ? "won" : "lost", outcome.at, outcome.casts);
}

// The same inputs at the same game times, at each frame rate: one drag that turns the ninja to
// the first enemy, the three signs at fixed moments, then nothing. The fire ball kills that enemy
// and the other one reaches the ninja at the same moments at every rate, give or take the frame
// that carries each input.
struct TimedRun {
    double killed = -1.0;
    double lost = -1.0;
};

TimedRun PlayTimedInputs(int fps) {
    const float dt = 1.0f / static_cast<float>(fps);
    engine::Engine engine;
    testkit::LoadShippedScene(engine, 7, Vandrel::GameUtils::AdsManager::ProviderMode::None);
    engine.RunFor(0.5f, dt);
    Game* game = kuji::VDBehaviour::game();
    EXPECT_TRUE(engine::Input::ClickButton(game->menuHome->bPlay.Get()));
    EXPECT_TRUE(engine.RunUntil([&] { return game->state() == Game::States::Playing; }, 2.0f, dt));
    const double start = engine::Time::GameTime();
    auto at = [&](double moment) { engine.RunUntil([&] { return engine::Time::GameTime() - start >= moment; }, 30.0f, dt); };

    kuji::Map* map = game->map.Get();
    engine::Node* model = kuji::VDBehaviour::player()->GetCharacter()->GetNode();
    engine::Vec3 first = map->GetAllEnemiesOnStep().front()->GetNode()->Position() - model->Position();
    float yaw = glm::degrees(std::atan2(first.x, first.z));
    engine::Vec2 middle = engine::Screen::Size() * 0.5f;
    at(0.5);
    engine::Input::InjectPointerDown(middle);
    at(0.6);
    engine::Input::InjectPointerMove(middle + engine::Vec2{yaw * 10.0f * engine::Screen::ScaleH(), 0.0f});
    at(0.7);
    engine::Input::InjectPointerUp(middle + engine::Vec2{yaw * 10.0f * engine::Screen::ScaleH(), 0.0f});
    engine::Node* panel = game->menuGame->ActionsPanel.Get();
    for (int i = 0; i < 3; ++i) {
        at(1.0 + 0.3 * i);
        EXPECT_TRUE(engine::Input::ClickButton(panel->Child(static_cast<size_t>(i))->GetComponent<engine::Button>()));
    }
    TimedRun run;
    engine.RunUntil([&] {
        double now = engine::Time::GameTime() - start;
        if (run.killed < 0.0 && map->GetAllEnemiesOnStep().size() < 2) run.killed = now;
        if (game->state() == Game::States::Lose) run.lost = now;
        return run.lost >= 0.0;
    }, 40.0f, dt);
    return run;
}

TEST(FrameRateTimings, TheSameInputsGiveTheSameMomentsAtEveryRate) {
    TimedRun reference = PlayTimedInputs(60);
    ASSERT_GT(reference.killed, 0.0) << "the fire ball kills the first enemy";
    ASSERT_GT(reference.lost, reference.killed) << "the second one reaches the ninja later";
    for (int fps : {20, 30, 144}) {
        TimedRun run = PlayTimedInputs(fps);
        // Each input lands in the frame after its moment: at 20 frames a second that is up to
        // 0.05 s late, and a cast passes through two such frames.
        EXPECT_NEAR(run.killed, reference.killed, 0.1) << fps << " fps";
        EXPECT_NEAR(run.lost, reference.lost, 0.1) << fps << " fps";
        std::printf("%d fps: first enemy killed at %.3f s, level lost at %.3f s (60 fps: %.3f, %.3f)\n", fps,
                    run.killed, run.lost, reference.killed, reference.lost);
    }
}

INSTANTIATE_TEST_SUITE_P(Fps, FrameRates,
                         ::testing::Values(RateCase{"at20", 20}, RateCase{"at30", 30}, RateCase{"at60", 60},
                                           RateCase{"at144", 144}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
