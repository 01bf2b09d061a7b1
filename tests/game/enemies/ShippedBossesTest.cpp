// The shipped boss and bomber templates, played: the boss wears its armour, its bar follows the
// hits and it breaks after armour plus hit points; the bomber's clip releases a charge that loses
// the level when it lands.
#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "engine/ui/Image.h"
#include "game/enemies/Bomber.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/HealthBar.h"
#include "game/enemies/TNT.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using enemies::EnemyWorld;
using enemies::Node;
using enemies::SkillType;
using enemies::Vec3;

// Fixture that takes its enemies from KUJI_CONTENT_DIR through its own Resources object and plays
// them in a world and level built in code.
class ShippedBosses : public ::testing::Test {
protected:
    // A copy of the template on the first stage of a floored map, played.
    Node* Play(const char* name, const Vec3& position) {
        const Node* shipped = content_.Load<Node>(std::string("Enemies/") + name);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty error list.
        EXPECT_TRUE(content_.Errors().empty()) << content_.Errors().front().ToString();
        if (!shipped) return nullptr;
        EnemyWorld::BuildMap(level_, 2);
        auto copy = engine::Scene::CloneDetached(*shipped);
        copy->SetLocalPosition(position);
        copy->SetLocalRotation(engine::math::Euler(0, 180, 0));
        // Child 0 of the map root is the "Steps" container that MapTemplate creates first; its
        // child 0 is the first stage.
        Node* stage = level_.Root()->Child(0)->Child(0);
        // The enemy has to be in the template before Play, because the game runs a copy of it.
        // That is also why the node returned below is looked up in the running map and is not this
        // one.
        stage->AdoptChild(std::move(copy));
        kuji::Map* map = world_.Play(level_);
        world_.Frames(1);
        // A null map or an empty stage gives a null node, which the tests turn into a failed
        // assertion.
        std::vector<kuji::Enemy*> found = map ? map->GetAllEnemiesOnStep() : std::vector<kuji::Enemy*>{};
        return found.empty() ? nullptr : found.front()->GetNode();
    }

    EnemyWorld world_;
    flow::MapTemplate level_;
    engine::Resources content_{KUJI_CONTENT_DIR};
};

TEST_F(ShippedBosses, TheBossTakesItsArmourThenItsHitPointsAndItsBarFollows) {
    Node* node = Play("Boss", {0, 0, 14});
    ASSERT_NE(node, nullptr);
    auto* boss = node->GetComponent<kuji::EnemyBoss>();
    ASSERT_NE(boss, nullptr);
    // The reference turns false once the boss is destroyed, whereas the raw pointer would dangle,
    // so the hits below go through it.
    engine::Ref<kuji::EnemyBoss> alive = boss;
    EXPECT_GT(boss->maxArmor(), 0);
    EXPECT_GT(boss->maxHps(), 1);
    for (const auto& piece : boss->armor) EXPECT_TRUE(piece->ActiveSelf());
    auto* bar = node->GetComponentInChildren<kuji::HealthBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->iArmorHp && bar->iHp);
    world_.RunFor(0.6f);
    EXPECT_FLOAT_EQ(bar->iArmorHp->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(bar->iHp->FillAmount(), 1.0f);

    // A hit takes one point, armour first. With 3 armour and 5 hit points that makes 8 hits: the
    // loop deals 7, which leaves 1 hit point and a bar at 1/5 = 0.2, and the hit after the loop
    // ends it.
    const int hits = boss->maxArmor() + boss->maxHps();
    for (int hit = 1; hit < hits; ++hit) {
        ASSERT_TRUE(alive);
        alive->Damage(SkillType::Fire, nullptr);
        // The wait lets the bar settle after the hit before the fill amounts are read.
        world_.RunFor(0.6f);
    }
    ASSERT_TRUE(alive) << "one hit point left";
    EXPECT_EQ(alive->hps(), 1);
    EXPECT_FLOAT_EQ(bar->iArmorHp->FillAmount(), 0.0f);
    EXPECT_NEAR(bar->iHp->FillAmount(), 1.0f / static_cast<float>(alive->maxHps()), 1e-4f);
    for (const auto& piece : alive->armor) EXPECT_FALSE(piece->ActiveSelf());
    alive->Damage(SkillType::Fire, nullptr);
    world_.Frames(2);
    EXPECT_FALSE(alive);
}

TEST_F(ShippedBosses, TheBombersClipReleasesAChargeThatLosesTheLevel) {
    Node* node = Play("Bomber", {0, 0, 16});
    ASSERT_NE(node, nullptr);
    auto* bomber = node->GetComponent<kuji::Bomber>();
    ASSERT_NE(bomber, nullptr);
    ASSERT_TRUE(bomber->_pfToThrow);
    EXPECT_EQ(bomber->_pfToThrow->LocalScale(), Vec3{0.0f});
    const float wait = bomber->delay;

    const double start = world_.Now();
    // TimeWhen returns -1 when the time runs out, so the assertion that follows it means "it
    // happened" and not "it happened late".
    const double released =
        world_.TimeWhen([&] { return !world_.trash->GetComponentsInChildren<kuji::TNT>(true).empty(); }, wait + 3.0f);
    ASSERT_GE(released, 0.0) << "the throwing clip calls LaunchToThrow";
    EXPECT_GT(released - start, wait);
    // The limit is one second longer than the flight, so a late landing still gives a time and
    // fails on the 0.1 s check (six frames) instead of on -1.
    const double lost = world_.TimeWhen([&] { return world_.game->state() == kuji::Game::States::Lose; },
                                        bomber->travelTime + 1.0f);
    ASSERT_GE(lost, 0.0);
    EXPECT_NEAR(lost - released, bomber->travelTime, 0.1);
}

}  // namespace
