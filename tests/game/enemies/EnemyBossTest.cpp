// A boss: one point per hit whatever the power, armour first, the grey flash on what was struck,
// half a second between hits, a held beam, the last hit's reaction, and its health bar.
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweening.h"
#include "tests/game/enemies/BossWorld.h"

namespace {

using enemies::BossOptions;
using enemies::BossWorld;
using enemies::Node;
using enemies::SkillType;
using enemies::Vec3;
using kuji::EnemyBoss;

constexpr float kBetweenHits = 0.55f;

struct HitCase {
    const char* name;
    int startArmor;
    int startHps;
};
void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

class BossHits : public ::testing::TestWithParam<HitCase> {};

// Each hit costs exactly one point: the armour's while it lasts (flashing the armour), then the
// body's (flashing the body); the armour breaks with its last point, the boss dies with its last.
TEST_P(BossHits, EveryHitCostsOnePointArmourFirst) {
    const HitCase& c = GetParam();
    BossWorld world;
    EnemyBoss* boss = world.SpawnBoss({c.startArmor, c.startHps});
    ASSERT_NE(boss, nullptr);
    engine::Ref<EnemyBoss> alive = boss;
    EXPECT_EQ(boss->maxArmor(), c.startArmor);
    EXPECT_EQ(boss->maxHps(), c.startHps);
    engine::Material* armour = BossWorld::ArmorMaterial(*boss);
    engine::Material* body = BossWorld::BodyMaterial(*boss);
    const engine::Color bodyColour = body->MainColor();

    for (int hit = 1; hit <= c.startArmor + c.startHps; ++hit) {
        ASSERT_TRUE(alive) << "hit " << hit;
        const bool onArmour = hit <= c.startArmor;
        alive->Damage(SkillType::Fire, nullptr);
        EXPECT_EQ(alive->armorHps(), onArmour ? c.startArmor - hit : 0) << "hit " << hit;
        EXPECT_EQ(alive->hps(), onArmour ? c.startHps : c.startHps - (hit - c.startArmor)) << "hit " << hit;
        EXPECT_EQ(engine::tween::IsTweening(armour), onArmour) << "hit " << hit;
        EXPECT_EQ(engine::tween::IsTweening(body), !onArmour) << "hit " << hit;
        EXPECT_FLOAT_EQ(alive->InvincibleTime(), EnemyBoss::HIT_INVINCIBILITY);
        if (hit == c.startArmor) { EXPECT_FALSE(alive->armor.front()->ActiveSelf()) << "armour broken"; }
        world.RunFor(0.035f);  // near the first flash's peak
        if (!onArmour && alive) { EXPECT_NE(body->MainColor(), bodyColour) << "mid-flash"; }
        world.RunFor(kBetweenHits - 0.035f);
        if (!onArmour && alive) { EXPECT_EQ(body->MainColor(), bodyColour) << "an even flash count ends on the colour"; }
    }
    world.Frames(2);
    EXPECT_FALSE(alive) << "the last hit point takes the power's reaction";
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossHits,
                         ::testing::Values(HitCase{"Armoured", 3, 5}, HitCase{"NoArmour", 0, 2},
                                           HitCase{"OneAndOne", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyBoss, TwoHitsInOneMomentCostOnePoint) {
    BossWorld world;
    EnemyBoss* boss = world.SpawnBoss({0, 5});
    boss->Damage(SkillType::Fire, nullptr);
    boss->Damage(SkillType::Ice, nullptr);
    EXPECT_EQ(boss->hps(), 4);
    world.RunFor(0.4f);
    boss->Damage(SkillType::Fire, nullptr);
    EXPECT_EQ(boss->hps(), 4) << "still within the half second";
    world.RunFor(0.15f);
    boss->Damage(SkillType::Fire, nullptr);
    EXPECT_EQ(boss->hps(), 3);
}

// A power collider that stays inside the trigger keeps hitting, once per half second.
TEST(EnemyBoss, AHeldBeamCostsAPointEveryHalfSecond) {
    BossWorld world;
    EnemyBoss* boss = world.SpawnBoss({2, 10});
    Node* beam = world.engine.GetScene().Adopt(Node::CreateDetached("Beam"), world.trash);
    beam->SetPosition(boss->GetNode()->Position() + Vec3{0, 1.2f, 0});
    auto* body = beam->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    auto* sphere = beam->AddComponent<engine::SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetRadius(0.5f);
    beam->AddComponent<kuji::SkillInfos>()->type = SkillType::Thunder;

    world.RunFor(2.2f);
    const int lost = (2 - boss->armorHps()) + (10 - boss->hps());
    EXPECT_GE(lost, 4);
    EXPECT_LE(lost, 5);
    EXPECT_EQ(boss->armorHps(), 0) << "armour goes first";

    engine::Destroy(beam);
    world.Frames(1);
    const int hps = boss->hps();
    world.RunFor(1.5f);
    EXPECT_EQ(boss->hps(), hps) << "nothing while nothing touches it";
}

// A charm does not kill: the boss stays with 0 hit points and further hits change nothing.
TEST(EnemyBoss, ACharmOnTheLastPointLeavesItAliveAndSpent) {
    BossWorld world;
    EnemyBoss* boss = world.SpawnBoss({0, 1});
    engine::Ref<EnemyBoss> alive = boss;
    boss->Damage(SkillType::Charm, nullptr);
    world.Frames(2);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(alive->isAlive);
    EXPECT_EQ(alive->hps(), 0);
    world.RunFor(kBetweenHits);
    alive->Damage(SkillType::Fire, nullptr);
    world.Frames(2);
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->hps(), 0);
    EXPECT_EQ(alive->armorHps(), 0);
}

// Bubbles only cost points like any power until the last one, which floats the boss away.
TEST(EnemyBoss, TheLastPointTakenByABubbleFloatsItAwayAndBreaksItLater) {
    BossWorld world;
    EnemyBoss* boss = world.SpawnBoss({1, 1});
    engine::Ref<EnemyBoss> alive = boss;
    Node* bubble = world.engine.GetScene().CreateNode("Bubble", world.trash);
    bubble->SetPosition(boss->GetNode()->Position() + Vec3{0, 1, -1});
    auto* sphere = bubble->AddComponent<engine::SphereCollider>();
    sphere->SetTrigger(true);
    auto* body = bubble->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);

    boss->Damage(SkillType::Bubble, sphere);
    EXPECT_EQ(boss->armorHps(), 0) << "a bubble does not pierce a boss's armour points";
    EXPECT_FALSE(boss->IsStopped());
    world.RunFor(kBetweenHits);
    const double hit = world.Now();
    alive->Damage(SkillType::Bubble, sphere);
    EXPECT_TRUE(alive->IsStopped());
    world.RunFor(0.6f);
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->GetNode()->Parent(), bubble);
    const double broke = world.TimeWhen([&] { return !alive; });
    EXPECT_NEAR(broke - hit, 3.0, 0.05);
}

// A boss flagged as armoured that has no armour points still dies on its last hit point.
TEST(EnemyBoss, TheLastPointKillsEvenWithTheArmourFlagLeftOn) {
    BossWorld world;
    EnemyBoss* boss = world.SpawnBoss({0, 1});
    boss->isArmor = true;
    engine::Ref<EnemyBoss> alive = boss;
    boss->Damage(SkillType::Fire, nullptr);
    world.Frames(2);
    EXPECT_FALSE(alive);
}

// The bars fill to their share when the boss appears, then ease to each new share over half a
// second, one bar per hit.
TEST(HealthBar, BarsEaseToTheirShareAfterEachHit) {
    BossWorld world;
    EnemyBoss* boss = world.SpawnBoss({2, 4, true});
    world.RunFor(0.25f);
    EXPECT_GT(world.hpBar->FillAmount(), 0.1f);
    EXPECT_LT(world.hpBar->FillAmount(), 0.99f) << "eases, does not jump";
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(world.hpBar->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(world.armorBar->FillAmount(), 1.0f);

    boss->Damage(SkillType::Fire, nullptr);
    world.Frames(1);
    world.RunFor(0.2f);
    EXPECT_GT(world.armorBar->FillAmount(), 0.5f);
    EXPECT_LT(world.armorBar->FillAmount(), 1.0f);
    world.RunFor(0.35f);
    EXPECT_FLOAT_EQ(world.armorBar->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(world.hpBar->FillAmount(), 1.0f) << "only the struck count moves";

    boss->Damage(SkillType::Fire, nullptr);  // armour gone
    world.RunFor(0.6f);
    boss->Damage(SkillType::Fire, nullptr);  // first hit point
    world.RunFor(0.6f);
    EXPECT_FLOAT_EQ(world.armorBar->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(world.hpBar->FillAmount(), 0.75f);
}

TEST(HealthBar, AnUnarmouredBossShowsAnEmptyArmourBar) {
    BossWorld world;
    world.SpawnBoss({0, 3, true});
    world.RunFor(0.6f);
    EXPECT_FLOAT_EQ(world.armorBar->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(world.hpBar->FillAmount(), 1.0f);
}

TEST(HealthBar, ShareOfNoMaximumIsEmpty) {
    EXPECT_FLOAT_EQ(kuji::HealthBar::Share(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(kuji::HealthBar::Share(2, 4), 0.5f);
}

}  // namespace
