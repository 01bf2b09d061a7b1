// The power objects take the look of the stored skill level once, when they are made.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/Resources.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/framework/DataManager.h"
#include "game/projectiles/FireBallUpgrade.h"
#include "game/projectiles/FirePunchUpgrade.h"
#include "tests/game/content/ContentWorld.h"

namespace {

// Each test stores a skill level before it makes the object, because an object keeps the look it
// took when it was made. A test that compares levels therefore makes a new copy for each one.
class UpgradeModifiers : public content::GameContent {
protected:
    void SetLevel(const char* skill, int level) { kuji::VDBehaviour::dataManager()->SetSkillLevel(skill, level); }
    // A shipped template (or a named part of one) made at the stored level of `skill`, shown as a
    // cast shows it.
    engine::Node* Made(const char* path, const char* skill, int level, const char* part = nullptr) {
        // The level has to be stored before the copy below is made; stored afterwards, it would
        // leave the copy with the look of the previous level.
        SetLevel(skill, level);
        auto* shipped = engine.GetSystem<engine::Resources>().Load<engine::Node>(path);
        // A missing template or part comes back as null, so callers assert on the result before
        // they look inside it.
        if (!shipped) return nullptr;
        // With a part name only that child is copied, so a single effect can be tested without the
        // rest of its template.
        const engine::Node* source = part ? shipped->Find(part) : shipped;
        if (!source) return nullptr;
        engine::Node* made = engine::Instantiate(*source, game()->trash.Get());
        made->SetActive(true);
        return made;
    }
};

// Buying a level changes what each shipped power object shows and how far it reaches.
TEST_F(UpgradeModifiers, TheShippedDarkHandsChangeColourAndGainEffects) {
    // Levels 0 and 2 land in slots 0 and 1 through level / 2. Level 1 is not tried here.
    engine::Color colours[2];
    for (int level : {0, 2}) {
        engine::Node* hands = Made("Powers/Power18", "DarkHands", level);
        ASSERT_NE(hands, nullptr);
        colours[level / 2] = hands->Find("Hands/Hand0/Palm")->GetComponent<engine::MeshRenderer>()->GetSharedMaterial()
                                 ->MainColor();
        // The effects replace one another instead of adding up: at level 2 fxUp3 is on while fxUp2
        // stays off.
        EXPECT_EQ(hands->Find("Hands/fxUp3")->ActiveSelf(), level == 2);
        EXPECT_FALSE(hands->Find("Hands/fxUp2")->ActiveSelf());
    }
    EXPECT_NE(colours[0], colours[1]);
}

TEST_F(UpgradeModifiers, TheShippedFirePunchBurnsAndBurstsMoreAtLevelTwo) {
    engine::Node* punch = Made("Powers/Power12", "FirePunch", 2);
    ASSERT_NE(punch, nullptr);
    // The flame is looked up as "Torva Fire" because that is the name the level-two flame carries;
    // the hand-built punch at the end makes it as "Flame2" and finds it renamed.
    EXPECT_NE(punch->Find("Fist/Torva Fire"), nullptr);
    EXPECT_FALSE(punch->Find("Fist/Flame0")->ActiveSelf());
    EXPECT_EQ(punch->Find("Fist/Hit")->GetComponent<engine::ParticleSystem>()->bursts.front().count, 150);
}

TEST_F(UpgradeModifiers, TheShippedMutationBeamAndLaserReachFartherAndHitWiderAtLevelTwo) {
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        engine::Node* mutation = Made("Powers/Power5", "Mutation", level);
        ASSERT_NE(mutation, nullptr);
        auto* line = mutation->GetComponentInChildren<engine::LineRenderer>();
        // At level 2 the line ends at 12 * 2.25 = 27 units. The impact effect has to move with
        // that end, and the collider widens from 0.45 to about 0.703.
        EXPECT_NEAR(line->GetPosition(1).z, level == 2 ? 12.0f * 2.25f : 12.0f, 1e-3f);
        EXPECT_NEAR(mutation->Find("Beam/Impact")->LocalPosition().z, line->GetPosition(1).z, 1e-3f);
        EXPECT_NEAR(mutation->GetComponentInChildren<engine::CapsuleCollider>()->Radius(),
                    level == 2 ? 0.45f * 1.5625f : 0.45f, 1e-4f);

        engine::Node* laser = Made("Powers/Power2", "Laser", level);
        ASSERT_NE(laser, nullptr);
        // The laser gets its length from the scale of its Beam node, where the mutation beam moves
        // the end point of its line.
        EXPECT_FLOAT_EQ(laser->Find("Beam")->LocalScale().z, level == 2 ? 1.5f : 1.0f);
        EXPECT_FLOAT_EQ(laser->GetComponentInChildren<engine::CapsuleCollider>()->Radius(), level == 2 ? 0.4f : 0.3f);
    }
}

TEST_F(UpgradeModifiers, TheShippedBoostPoursOutFromLevelOneAndBurnsGoldAtLevelTwo) {
    float rates[3];
    for (int level : {0, 1, 2}) {
        engine::Node* sparks = Made("Characters/Character0", "Boost", level, "FxBoostR");
        ASSERT_NE(sparks, nullptr);
        rates[level] = sparks->GetComponent<engine::ParticleSystem>()->rateOverTime;
        engine::Material* material = sparks->GetComponent<engine::ParticleSystemRenderer>()->GetSharedMaterial();
        EXPECT_EQ(material->HasColor("_TintColor"), level == 2) << level;
    }
    // Level 0 is only bounded from above. Levels 1 and 2 share the rate of 60, so what sets level
    // 2 apart here is the tint colour on its material.
    EXPECT_LT(rates[0], 60.0f);
    EXPECT_FLOAT_EQ(rates[1], 60.0f);
    EXPECT_FLOAT_EQ(rates[2], 60.0f);
}

TEST_F(UpgradeModifiers, TheShippedFireBallShowsTheFlameOfItsStoredLevel) {
    // One template serves all three passes. A copy that changed the template's own flames would
    // spoil the check of the next level.
    const auto* shipped = engine.GetSystem<engine::Resources>().Load<engine::Node>("Projectiles/FireBall0");
    ASSERT_NE(shipped, nullptr);
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        SetLevel("FireBall", level);
        engine::Node* ball = engine::Instantiate(*shipped, game()->trash.Get());
        auto* upgrade = ball->GetComponent<kuji::FireBallUpgrade>();
        ASSERT_NE(upgrade, nullptr);
        const engine::Node* flames[] = {upgrade->fxUp1.Get(), upgrade->fxUp2.Get(), upgrade->fxUp3.Get()};
        // ActiveSelf reads each flame's own switch, so exactly the flame whose index equals the
        // level must be on: level 1 gives off, on, off.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(flames[i]->ActiveSelf(), i == level) << "flame " << i;
        engine::DestroyImmediate(ball);
    }
}

TEST_F(UpgradeModifiers, AFirePunchAtLevelTwoShowsOnlyItsThirdFlameAndBurstsOneHundredAndFifty) {
    SetLevel("FirePunch", 2);
    // Made switched off, so that the upgrade is created with its fields set.
    engine::Node* punch = engine.GetScene().CreateNode("Punch");
    punch->SetActive(false);
    std::vector<engine::Ref<engine::Node>> flames;
    for (int i = 0; i < 3; ++i) flames.emplace_back(engine.GetScene().CreateNode("Flame" + std::to_string(i), punch));
    engine::Node* hitNode = engine.GetScene().CreateNode("Hit", punch);
    auto* hit = hitNode->AddComponent<engine::ParticleSystem>();
    // The one default burst gives the upgrade an entry to change, and the last check reads
    // front(), which needs the list not to be empty.
    hit->bursts.push_back({});
    auto* upgrade = punch->AddComponent<kuji::FirePunchUpgrade>();
    upgrade->fx = flames;
    upgrade->fxHit = hit;
    // Switching the punch on is what applies the level, so fx and fxHit must be set by now. No
    // frame runs before the checks, so the whole change has to happen inside this call.
    punch->SetActive(true);
    EXPECT_FALSE(flames[0]->ActiveSelf());
    EXPECT_FALSE(flames[1]->ActiveSelf());
    EXPECT_TRUE(flames[2]->ActiveSelf());
    EXPECT_EQ(flames[2]->Name(), "Torva Fire");
    EXPECT_EQ(hit->maxParticles, 150);
    EXPECT_EQ(hit->bursts.front().count, 150);
}

}  // namespace
