// The shipped enemy templates, played on a small floor: they load, chase, attack, wear and lose
// their armour, and break into tagged fragments.
#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using enemies::EnemyWorld;
using enemies::Node;
using enemies::SkillType;
using enemies::Vec3;
using kuji::Enemy;

// The parameter is the template's name under Enemies/, and each test runs once for every name in
// the list at the end.
class ShippedEnemy : public ::testing::TestWithParam<const char*> {
protected:
    // A copy of the template on the first stage of a floored map, played.
    Enemy* Play(const Vec3& position) {
        const Node* shipped = content_.Load<Node>(std::string("Enemies/") + GetParam());
        // The message is built only when the check fails, so front() is never called on an empty
        // error list.
        EXPECT_TRUE(content_.Errors().empty()) << content_.Errors().front().ToString();
        if (!shipped) return nullptr;
        EnemyWorld::BuildMap(level_, 2);
        // A clone is placed in the level, leaving the loaded template as it was. It has to be
        // adopted before Play, so that the stage already holds it when the map starts.
        auto copy = engine::Scene::CloneDetached(*shipped);
        copy->SetLocalPosition(position);
        level_.Root()->Child(0)->Child(0)->AdoptChild(std::move(copy));
        kuji::Map* map = world_.Play(level_);
        world_.Frames(1);
        // The enemy is looked up through the map's current stage, which also proves the stage
        // knows it. Null means that nothing loaded, no map was played or the stage is empty, so
        // callers must check.
        std::vector<Enemy*> found = map ? map->GetAllEnemiesOnStep() : std::vector<Enemy*>{};
        return found.empty() ? nullptr : found.front();
    }

    EnemyWorld world_;
    flow::MapTemplate level_;
    engine::Resources content_{KUJI_CONTENT_DIR};
};

TEST_P(ShippedEnemy, ChasesTheNinjaRunningAndStrikesIt) {
    Enemy* enemy = Play({2, 0, 14});
    ASSERT_NE(enemy, nullptr);
    Node* node = enemy->GetNode();
    EXPECT_EQ(node->Layer(), engine::Layers::NameToLayer("Enemy"));
    ASSERT_NE(node->Find("mixamorig:Hips"), nullptr) << "the ninja aims at it";
    // Each direct child of Fracture needs its entry in objectsToShow; a piece added to one and not
    // the other breaks this count.
    EXPECT_EQ(enemy->objectsToShow.size(), node->Find("Fracture")->ChildCount());
    auto* animator = node->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(enemy->isActive);
    EXPECT_EQ(enemy->aggroBehaviour->GetCurrentTarget(), world_.CharacterNode());

    // Run is noted as soon as it is seen, because the enemy may have left that state by the time
    // the game is lost. A negative time means the loss did not come within 15 s.
    bool ran = false;
    double lost = world_.TimeWhen(
        [&] {
            ran = ran || animator->IsInState("Run");
            return world_.game->state() == kuji::Game::States::Lose;
        },
        15.0f);
    EXPECT_GE(lost, 0.0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(animator->IsInState("Killing") || enemy->IsKilling());
}

TEST_P(ShippedEnemy, BreaksIntoTaggedFragmentsAfterItsArmour) {
    Enemy* enemy = Play({2, 0, 14});
    ASSERT_NE(enemy, nullptr);
    engine::Ref<Enemy> alive = enemy;
    // Read before the first hit, which clears the flag on an armoured enemy.
    const bool armored = enemy->isArmor;
    EXPECT_EQ(armored, std::string(GetParam()) == "ArmoredEnemy");
    for (const auto& piece : enemy->armor) EXPECT_TRUE(piece->ActiveSelf());
    std::vector<engine::Ref<Node>> fragments = enemy->objectsToShow;
    ASSERT_FALSE(fragments.empty());

    enemy->Damage(SkillType::Fire, nullptr);
    if (armored) {
        EXPECT_TRUE(alive->isAlive);
        for (const auto& piece : alive->armor) EXPECT_FALSE(piece->ActiveSelf());
        for (const auto& piece : alive->armorFrac) EXPECT_EQ(piece->Parent(), world_.trash);
        // The wait outlasts the half second of invulnerability that follows the armour's loss;
        // without it the second hit would be ignored.
        world_.RunFor(0.6f);
        alive->Damage(SkillType::Fire, nullptr);
    }
    world_.Frames(1);
    EXPECT_FALSE(alive);
    for (const auto& fragment : fragments) {
        ASSERT_TRUE(fragment);
        EXPECT_EQ(fragment->Parent(), world_.trash);
        EXPECT_TRUE(fragment->CompareTag("Fract"));
    }
    // Half a second lets the pieces drop while staying short of their 2 s lifetime, so the Refs
    // can still be read.
    world_.RunFor(0.5f);
    float lowest = 1e9f;
    for (const auto& fragment : fragments) lowest = std::min(lowest, fragment->Position().y);
    EXPECT_GT(lowest, -0.5f) << "the pieces land on the floor";
}

// The capsule stands clear of the floor: a bumped body flies off before it touches the ground,
// then breaks where it lands.
TEST_P(ShippedEnemy, BumpedFliesOffAndBreaksWhereItLands) {
    Enemy* enemy = Play({0, 0, 14});
    ASSERT_NE(enemy, nullptr);
    // With the armour on, the bump would be spent on it and the enemy would not fly.
    enemy->isArmor = false;
    engine::Ref<Enemy> flying = enemy;
    Vec3 standing = enemy->GetNode()->Position();
    Vec3 last = standing;
    enemy->Damage(SkillType::Bump, nullptr);
    double broke = world_.TimeWhen(
        [&] {
            // The position is saved at each check while the enemy exists, since it cannot be read
            // after the break; the last value saved is close to where it landed.
            if (flying) last = flying->GetNode()->Position();
            return !flying;
        },
        3.0f);
    ASSERT_GE(broke, 0.0);
    EXPECT_GT(glm::distance(last, standing), 4.0f) << "thrown well away first";
}

// Each name serves both as the resource path and as the test's suffix, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ShippedEnemy, ::testing::Values("NinjaEnemy", "ArmoredEnemy", "QuickEnemy"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
