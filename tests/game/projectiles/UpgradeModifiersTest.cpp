// The power objects take the look of the stored skill level once, when they are made.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "game/framework/DataManager.h"
#include "game/projectiles/FireBallUpgrade.h"
#include "game/projectiles/FirePunchUpgrade.h"
#include "tests/game/content/ContentWorld.h"

namespace {

class UpgradeModifiers : public content::GameContent {
protected:
    void SetLevel(const char* skill, int level) { kuji::VDBehaviour::dataManager()->SetSkillLevel(skill, level); }
};

TEST_F(UpgradeModifiers, TheShippedFireBallShowsTheFlameOfItsStoredLevel) {
    const auto* shipped = engine.GetSystem<engine::Resources>().Load<engine::Node>("Projectiles/FireBall0");
    ASSERT_NE(shipped, nullptr);
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        SetLevel("FireBall", level);
        engine::Node* ball = engine::Instantiate(*shipped, game()->trash.Get());
        auto* upgrade = ball->GetComponent<kuji::FireBallUpgrade>();
        ASSERT_NE(upgrade, nullptr);
        const engine::Node* flames[] = {upgrade->fxUp1.Get(), upgrade->fxUp2.Get(), upgrade->fxUp3.Get()};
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
    hit->bursts.push_back({});
    auto* upgrade = punch->AddComponent<kuji::FirePunchUpgrade>();
    upgrade->fx = flames;
    upgrade->fxHit = hit;
    punch->SetActive(true);
    EXPECT_FALSE(flames[0]->ActiveSelf());
    EXPECT_FALSE(flames[1]->ActiveSelf());
    EXPECT_TRUE(flames[2]->ActiveSelf());
    EXPECT_EQ(flames[2]->Name(), "Torva Fire");
    EXPECT_EQ(hit->maxParticles, 150);
    EXPECT_EQ(hit->bursts.front().count, 150);
}

}  // namespace
