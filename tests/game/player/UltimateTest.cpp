// The ki gauge and the ultimate in the shipped scene, with the ultimate experiment off and on.
#include <gtest/gtest.h>

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Experiments.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/player/ActionHands.h"
#include "game/player/Character.h"
#include "game/player/KiBar.h"
#include "game/player/KiGenerator.h"
#include "game/player/Player.h"
#include "tests/game/content/ContentWorld.h"

namespace {

using engine::Node;

// Plays the shipped scene with the ultimate experiment on and follows ki from a fallen enemy to
// the ultimate and back to an empty gauge. Orbs or direct GainKi calls raise the gauge; once it is
// full, its button starts the "Ultimate" clip, which swaps the normal sign panel for the ultimate
// one, and the end of a code cast there restores the normal panel. The tests start with
// StartLevel, since the play button leads to the level whose enemies and panels they use. A
// derived fixture turns the experiment off by overriding one method.
class Ultimate : public content::GameContent {
protected:
    void SetUp() override {
        // The switch is set before the scene is built: with the experiment off the gauge removes
        // itself, and turning it on afterwards would come too late.
        if (ExperimentOn()) kuji::Experiments::SetOn(kuji::Experiments::ULTIMATE);
        GameContent::SetUp();
    }
    // Called from SetUp and not from a constructor, so a derived fixture's override takes effect.
    virtual bool ExperimentOn() const { return true; }

    kuji::MenuGame* screen() const { return game()->menuGame.Get(); }
    // Null when the experiment is off, so the helpers that go through it suit only the tests with
    // the experiment on.
    kuji::KiBar* gauge() const { return screen()->kiBar.Get(); }
    kuji::Player* rig() const { return kuji::VDBehaviour::player(); }
    engine::Animator* animator() const { return rig()->GetCharacter()->animator.Get(); }

    // Plays the first stage with its enemies standing still far off, so that none reaches the ninja.
    ::testing::AssertionResult StartLevel() {
        Frames(2);
        if (!Click(game()->menuHome->bPlay.Get())) return ::testing::AssertionFailure() << "no play button";
        if (!RunUntilState(kuji::Game::States::Playing, 2.0f)) return ::testing::AssertionFailure() << "not playing";
        // The enemies are disabled, not destroyed, because tests still kill the front one and use
        // its ki generator. Only the running stage is covered.
        for (kuji::Enemy* enemy : game()->map->runningStep->GetEnemies()) enemy->SetEnabled(false);
        Frames(2);
        return ::testing::AssertionSuccess();
    }
    engine::Button* Sign(const std::string& letter) const {
        // Searches the ultimate panel's own row. If the row is missing, the loop does not run and
        // the result is null.
        Node* row = screen()->iPanelUltimate->Find("Signs");
        for (size_t i = 0; row && i < row->ChildCount(); ++i) {
            auto* hands = row->Child(i)->GetComponent<kuji::ActionHands>();
            if (hands && hands->actionName == letter) return row->Child(i)->GetComponent<engine::Button>();
        }
        return nullptr;
    }
    Node* PowerButton() const { return gauge()->bKiPower->GetNode(); }
    // Adds orbs until the gauge reports full, whatever its maximum is. It ends only because GainKi
    // raises the points, and it needs a gauge that exists.
    void Fill() {
        while (!gauge()->canActive()) gauge()->GainKi(1.0f);
    }
};

class UltimateOff : public Ultimate {
protected:
    bool ExperimentOn() const override { return false; }
};

TEST_F(UltimateOff, TheGaugeRemovesItselfAndEnemiesCarryNoKi) {
    ASSERT_TRUE(StartLevel());
    EXPECT_EQ(screen()->kiBar.Get(), nullptr);
    // Crates keep their ki variant hidden in reserve; enemies must carry none.
    size_t left = 0;
    // Passing true includes inactive objects, so generators hidden inside enemies count as well.
    // Searching below each enemy keeps the crates' generators out of the sum.
    for (kuji::Enemy* enemy : game()->map->GetNode()->GetComponentsInChildren<kuji::Enemy>(true))
        left += enemy->GetNode()->GetComponentsInChildren<kuji::KiGenerator>(true).size();
    EXPECT_EQ(left, 0u) << left << " ki generators left on enemies";
}

TEST_F(Ultimate, AFallenEnemysOrbsFlyToTheNinjaAndFillTheGaugeByTheirNumber) {
    ASSERT_TRUE(StartLevel());
    ASSERT_NE(gauge(), nullptr);
    EXPECT_FALSE(PowerButton()->ActiveSelf());
    EXPECT_FLOAT_EQ(gauge()->Bar->FillAmount(), 0.0f);

    kuji::Enemy* enemy = game()->map->runningStep->GetEnemies().front();
    auto* generator = enemy->GetNode()->GetComponentInChildren<kuji::KiGenerator>(true);
    ASSERT_NE(generator, nullptr);
    // The number is read before the enemy dies, as the expected points are worked out from it.
    const int orbs = generator->nbKi;
    ASSERT_GT(orbs, 0);
    // StartLevel disabled this enemy; it is switched on again before it is killed.
    enemy->SetEnabled(true);
    enemy->DieAndFracture(0.0f, kuji::SkillInfos::SkillType::None, std::nullopt);
    Frames(1);
    EXPECT_EQ(generator->GetNode()->Parent(), game()->trash.Get()) << "the generator outlives its enemy";

    // Each orb rests 1.6 to 3 s, then jumps onto the ninja in 0.5 s.
    engine.RunFor(1.5f);
    EXPECT_FLOAT_EQ(gauge()->points(), 0.0f) << "no orb arrives before 2.1 s";
    // The total is now 3.7 s, past the latest arrival of 3 + 0.5 = 3.5 s, so all the orbs are in.
    engine.RunFor(2.2f);
    EXPECT_NEAR(gauge()->points(), orbs * kuji::KiBar::POINTS_PER_ORB, 1e-4f);
    // fillAmount holds the new share at once, while the bar's picture still has to catch up.
    EXPECT_NEAR(gauge()->fillAmount, orbs * kuji::KiBar::POINTS_PER_ORB / gauge()->nbKiMax, 1e-4f);
    engine.RunFor(1.0f);  // the fill eases to the new value over 1 s
    EXPECT_NEAR(gauge()->Bar->FillAmount(), gauge()->fillAmount, 1e-3f);
}

TEST_F(Ultimate, OrbsOfAGeneratorDestroyedBeforeTheirFlightNeverReachTheGauge) {
    ASSERT_TRUE(StartLevel());
    kuji::Enemy* enemy = game()->map->runningStep->GetEnemies().front();
    auto* generator = enemy->GetNode()->GetComponentInChildren<kuji::KiGenerator>(true);
    ASSERT_NE(generator, nullptr);
    enemy->SetEnabled(true);
    enemy->DieAndFracture(0.0f, kuji::SkillInfos::SkillType::None, std::nullopt);
    // One frame lets the generator move to trash, so that it is destroyed there on its own and not
    // along with the enemy.
    Frames(1);
    engine::Destroy(generator->GetNode());
    // Longer than the 3.5 s an orb can take at most, so a flight that had survived would have
    // arrived.
    engine.RunFor(4.0f);
    EXPECT_FLOAT_EQ(gauge()->points(), 0.0f);
}

TEST_F(Ultimate, TheTenthOrbOfAFourPointGaugeAnnouncesItOnceAndTheButtonPulses) {
    ASSERT_TRUE(StartLevel());
    gauge()->nbKiMax = 4.0f;
    // An orb is worth 0.4 points, so nine give 3.6 of 4 and the tenth reaches 4.0.
    for (int orb = 1; orb <= 9; ++orb) gauge()->GainKi(1.0f);
    EXPECT_FALSE(gauge()->canActive());
    EXPECT_FALSE(PowerButton()->ActiveSelf());
    gauge()->GainKi(1.0f);
    EXPECT_TRUE(gauge()->canActive());
    EXPECT_TRUE(PowerButton()->ActiveSelf());
    // Index 1 of the sprite lists is the full look; index 0 is the one the gauge returns to when
    // emptied.
    EXPECT_EQ(gauge()->iStroke->Sprite(), gauge()->sStroke.at(1));
    EXPECT_EQ(gauge()->ifillBar->Sprite(), gauge()->sFillBar.at(1));
    EXPECT_TRUE(engine::tween::IsTweening(PowerButton()));

    gauge()->GainKi(1.0f);  // more points, no second announcement
    // Points are not capped at the maximum: eleven orbs make 4.4 on a gauge of 4. Only the picture
    // stops at full.
    EXPECT_NEAR(gauge()->points(), 11 * 0.4f, 1e-4f);
    engine.RunFor(1.2f);
    EXPECT_FLOAT_EQ(gauge()->Bar->FillAmount(), 1.0f) << "the picture shows at most full";
}

TEST_F(Ultimate, ATapBelowFullDoesNothing) {
    ASSERT_TRUE(StartLevel());
    // Sets the share directly, without points, to sit just under full.
    gauge()->fillAmount = 0.99f;
    // The button is hidden below full, so it is shown by hand to make the tap possible.
    PowerButton()->SetActive(true);
    ASSERT_TRUE(Click(screen()->bKiPower.Get()));
    EXPECT_FALSE(screen()->activeUltimate);
    EXPECT_TRUE(screen()->iPanel->ActiveSelf());
}

TEST_F(Ultimate, TheFullGaugeStartsTheUltimateItsPanelCastsACodeAndTheGaugeEmpties) {
    ASSERT_TRUE(StartLevel());
    Fill();
    ASSERT_TRUE(Click(screen()->bKiPower.Get()));
    EXPECT_TRUE(screen()->activeUltimate);
    EXPECT_FALSE(screen()->iPanel->ActiveSelf());
    EXPECT_TRUE(screen()->ultimateFlame->ActiveSelf());
    EXPECT_FALSE(PowerButton()->ActiveSelf()) << "the button hides while the ultimate is in use";
    // Starting the ultimate does not spend the gauge; it stays full until the cast's end empties
    // it.
    EXPECT_TRUE(gauge()->canActive());
    EXPECT_TRUE(animator()->IsInState("Ultimate"));
    // The clip shows the ultimate panel as it ends.
    ASSERT_TRUE(engine.RunUntil([&] { return screen()->iPanelUltimate->ActiveSelf(); }, 2.0f));
    // The panel can show before the ultimate clip has let go of currentSkill, so the taps wait
    // until it is empty.
    ASSERT_TRUE(engine.RunUntil([&] { return rig()->currentSkill.empty(); }, 1.0f));
    Frames(1);  // the panel's signs take their buttons before their first frame

    for (const char* letter : {"G", "E", "F"}) ASSERT_TRUE(Click(Sign(letter))) << letter;
    EXPECT_EQ(rig()->skillName, "GEF");
    ASSERT_TRUE(engine.RunUntil([&] { return animator()->IsInState("Seism"); }, 1.0f));
    // The enemies are still disabled from StartLevel, and the earthquake breaks them all the same.
    EXPECT_TRUE(engine.RunUntil([&] { return game()->map->runningStep->GetEnemies().empty(); }, 1.0f))
        << "the earthquake breaks every enemy";
    EXPECT_TRUE(screen()->activeUltimate) << "still on while the code plays";

    // The cast's end gives the normal panel back and empties the gauge.
    ASSERT_TRUE(engine.RunUntil([&] { return !screen()->activeUltimate; }, 3.0f));
    EXPECT_FALSE(screen()->iPanelUltimate->ActiveSelf());
    EXPECT_TRUE(screen()->iPanel->ActiveSelf());
    EXPECT_FALSE(screen()->ultimateFlame->ActiveSelf());
    EXPECT_FALSE(gauge()->canActive());
    EXPECT_FLOAT_EQ(gauge()->points(), 0.0f);
    EXPECT_FLOAT_EQ(gauge()->Bar->FillAmount(), 0.0f);
    EXPECT_EQ(gauge()->iStroke->Sprite(), gauge()->sStroke.at(0));
}

TEST_F(Ultimate, ABonusSkillCuttingTheUltimateClipShortStillLeavesTheUltimatePanel) {
    ASSERT_TRUE(StartLevel());
    Fill();
    ASSERT_TRUE(Click(screen()->bKiPower.Get()));
    // Dropping the clip here means that its end, which normally shows the panel, is never reached.
    // The panel then has to come from the time limit used in the wait below.
    animator()->Rebind();  // what a bonus skill's throw does
    animator()->SetTrigger("Special");
    EXPECT_TRUE(engine.RunUntil([&] { return screen()->iPanelUltimate->ActiveSelf(); },
                                kuji::MenuGame::ULTIMATE_PANEL_LATEST + 0.1f))
        << "neither panel would show, and nothing could be cast";
}

TEST_F(Ultimate, ANewLevelEndsAnUltimateLeftFromTheLastOne) {
    ASSERT_TRUE(StartLevel());
    Fill();
    ASSERT_TRUE(Click(screen()->bKiPower.Get()));
    // Leaves the level in the middle of the ultimate, without the cast or key that would normally
    // end it.
    game()->setState(kuji::Game::States::Home);
    Frames(2);
    ASSERT_TRUE(Click(game()->menuHome->bPlay.Get()));
    ASSERT_TRUE(RunUntilState(kuji::Game::States::Playing, 2.0f));
    // Starting the new level must restore all three: the flag, the normal panel and the ultimate
    // one.
    EXPECT_FALSE(screen()->activeUltimate);
    EXPECT_TRUE(screen()->iPanel->ActiveSelf());
    EXPECT_FALSE(screen()->iPanelUltimate->ActiveSelf());
}

TEST_F(Ultimate, TheOKeyEndsTheUltimateAndNothingElseHappensWithoutOne) {
    ASSERT_TRUE(StartLevel());
    // Without an ultimate under way the key must leave the normal panel as it is.
    engine::Input::InjectKeyPress("o");
    Frames(2);
    EXPECT_TRUE(screen()->iPanel->ActiveSelf());

    Fill();
    ASSERT_TRUE(Click(screen()->bKiPower.Get()));
    // Waits for the ultimate panel, so the key is pressed with the swap complete and both panels
    // have to change back.
    ASSERT_TRUE(engine.RunUntil([&] { return screen()->iPanelUltimate->ActiveSelf(); }, 2.0f));
    engine::Input::InjectKeyPress("o");
    Frames(2);
    EXPECT_FALSE(screen()->activeUltimate);
    EXPECT_FALSE(screen()->iPanelUltimate->ActiveSelf());
    EXPECT_TRUE(screen()->iPanel->ActiveSelf());
    // Ending by key empties the gauge just as the end of a cast does.
    EXPECT_FLOAT_EQ(gauge()->points(), 0.0f);
}

}  // namespace
