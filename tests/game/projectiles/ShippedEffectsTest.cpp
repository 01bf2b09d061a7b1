// The shipped powers against a shipped enemy standing ahead of the ninja, in the shipped scene:
// at level 0 and at level 2 each power's own behaviour brings the enemy down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Screen.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/ResourcesManager.h"
#include "game/projectiles/NinjaCloneBehaviour.h"
#include "game/projectiles/Shuriken.h"
#include "game/projectiles/Sword.h"
#include "game/services/AdsManager.h"
#include "tests/game/ShippedScene.h"

namespace {

struct Power {
    const char* operation;
    engine::OperationArg arg;
    const char* skill;
    float distance;  // of the enemies ahead of the ninja
    int across;      // enemies side by side, 1.2 apart (the rain falls at random spots)
};

void PrintTo(const Power& power, std::ostream* os) { *os << power.operation; }

const Power kPowers[] = {
    {"InvokeShuriken", {}, "Shurikens", 6.0f, 1},
    {"InvokeExplosionBall", {}, "ShootingBalls", 6.0f, 1},
    {"ShootBumper", 0.0f, "LineBumper", 2.0f, 1},
    {"ShootKunai", {}, "KunaiRain", 5.5f, 5},
};

class ShippedEffects : public ::testing::TestWithParam<Power> {
protected:
    void SetUp() override {
        testkit::LoadShippedScene(engine, 5);
        auto& resources = engine.GetSystem<engine::Resources>();
        ASSERT_TRUE(resources.Errors().empty()) << resources.Errors().front().ToString();
        engine.RunFor(0.5f);  // Home: the character is built
        character = kuji::VDBehaviour::player()->GetCharacter();
        ASSERT_NE(character, nullptr);
    }

    // Solid ground at the ninja's feet, for what lands.
    void Ground() {
        engine::Node* ground = engine.GetScene().CreateNode("TestGround");
        ground->SetLayer(engine::Layers::NameToLayer("Ground"));
        ground->SetPosition(character->GetNode()->Position() - engine::Vec3{0, 0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    }

    // The shipped ninja enemy `distance` ahead of the ninja, facing it. A reference: what is left
    // of an earlier power may bring it down before it is handed back.
    engine::Ref<engine::Node> EnemyAhead(float distance, float across = 0.0f) {
        const engine::Node* shipped = engine.GetSystem<engine::Resources>().Load<engine::Node>("Enemies/NinjaEnemy");
        EXPECT_NE(shipped, nullptr);
        engine::Node* self = character->GetNode();
        engine::Vec3 place = self->Position() + self->Forward() * distance + self->Right() * across;
        engine::Ref<engine::Node> enemy = engine::Instantiate(
            *shipped, place, self->Rotation() * engine::math::Euler(0, 180, 0), kuji::VDBehaviour::game()->trash.Get());
        engine.RunFor(0.1f);
        return enemy;
    }

    engine::Engine engine;
    kuji::Character* character = nullptr;
};

TEST_P(ShippedEffects, BringsDownAShippedEnemyAtLevelZeroAndTwo) {
    const Power& power = GetParam();
    Ground();
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        kuji::VDBehaviour::dataManager()->SetSkillLevel(power.skill, level);
        std::vector<engine::Ref<engine::Node>> row;
        for (int k = 0; k < power.across; ++k)
            row.emplace_back(EnemyAhead(power.distance, 1.2f * (static_cast<float>(k) - (power.across - 1) / 2.0f)));
        ASSERT_TRUE(character->CallOperation(power.operation, power.arg));
        auto fallen = [&] { return std::count_if(row.begin(), row.end(), [](const auto& e) { return !e; }); };
        bool down = engine.RunUntil([&] { return fallen() > 0; }, 4.0f);
        EXPECT_TRUE(down) << "every enemy still stands";
        engine.RunFor(4.0f);  // the power's objects clear away
    }
    for (const auto& line : engine::Log::Lines()) EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Powers, ShippedEffects, ::testing::ValuesIn(kPowers),
                         [](const auto& info) { return std::string(info.param.operation); });

// The sword pack hangs its swords over the stage ahead; one falls on an enemy, every sword
// pins itself into the ground and the whole pack is gone about eight seconds later.
TEST_F(ShippedEffects, TheSwordPackFallsOnTheStageAndClearsAway) {
    Ground();
    engine::Ref<engine::Node> enemy = EnemyAhead(11.0f);  // under the middle sword
    const engine::Node* pack = kuji::VDBehaviour::resourcesManager()->GetSkill("SwordsPack");
    ASSERT_NE(pack, nullptr);
    engine::Node* self = character->GetNode();
    engine::Node* swords = engine::Instantiate(*pack, self->Position(), self->Rotation(),
                                               kuji::VDBehaviour::game()->trash.Get());
    std::vector<engine::Ref<kuji::Sword>> blades;
    for (kuji::Sword* sword : swords->GetComponentsInChildren<kuji::Sword>()) blades.emplace_back(sword);
    ASSERT_EQ(blades.size(), 5u);
    engine.RunFor(0.9f);
    EXPECT_TRUE(enemy) << "the swords tremble a second before they fall";
    engine.RunFor(1.0f);
    EXPECT_FALSE(enemy);
    for (auto& blade : blades) {
        ASSERT_TRUE(blade);
        // Pinned in the ground, or carried by a piece of the enemy it broke.
        bool pinned = blade->GetNode()->GetComponent<engine::Rigidbody>()->IsKinematic() ||
                      blade->GetNode()->GetComponent<engine::FixedJoint>();
        EXPECT_TRUE(pinned) << blade->GetNode()->Name();
    }
    engine.RunFor(6.5f);
    for (auto& blade : blades) EXPECT_FALSE(blade);
}

// The shipped cloning ninja on the running stage: once the level plays it stops, plays its
// cloning gesture and, at its climax, two copies appear beside it.
TEST_F(ShippedEffects, TheCloningNinjaMakesTwoCopiesWhenItsStageBegins) {
    kuji::Map* map = kuji::VDBehaviour::game()->map.Get();
    ASSERT_NE(map, nullptr);
    const engine::Node* shipped = kuji::VDBehaviour::resourcesManager()->GetPrefab("CloneNinja");
    ASSERT_NE(shipped, nullptr);
    engine::Node* stage = map->GetNode()->Child(0)->Child(0);
    engine::Node* self = character->GetNode();
    engine::Instantiate(*shipped, self->Position() + self->Forward() * 14.0f, self->Rotation(), stage);
    auto cloners = [&] { return stage->GetComponentsInChildren<kuji::NinjaCloneBehaviour>().size(); };
    ASSERT_EQ(cloners(), 1u);
    kuji::VDBehaviour::game()->setState(kuji::Game::States::Playing);
    engine.RunFor(0.9f);
    EXPECT_EQ(cloners(), 1u);
    EXPECT_TRUE(engine.RunUntil([&] { return cloners() == 3u; }, 2.0f));
    engine.RunFor(2.0f);
    EXPECT_EQ(cloners(), 3u) << "the copies never clone again";
}

// The stars of a level-2 fan land on the stage ahead and stay stuck where they land.
TEST(ShippedShurikens, AFanOfFiveSticksWhereItLandsAhead) {
    engine::Engine engine;
    testkit::LoadShippedScene(engine, 5);
    engine.RunFor(0.5f);
    kuji::Character* character = kuji::VDBehaviour::player()->GetCharacter();
    engine::Node* ground = engine.GetScene().CreateNode("TestGround");
    ground->SetLayer(engine::Layers::NameToLayer("Ground"));
    ground->SetPosition(character->GetNode()->Position() - engine::Vec3{0, 0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    kuji::VDBehaviour::dataManager()->SetSkillLevel("Shurikens", 2);
    ASSERT_TRUE(character->CallOperation("InvokeShuriken"));
    engine::Node* trash = kuji::VDBehaviour::game()->trash.Get();
    std::vector<engine::Ref<kuji::Shuriken>> stars;
    for (kuji::Shuriken* star : trash->GetComponentsInChildren<kuji::Shuriken>()) stars.emplace_back(star);
    ASSERT_EQ(stars.size(), 5u);
    engine.RunFor(1.5f);
    for (engine::Ref<kuji::Shuriken>& star : stars) {
        ASSERT_TRUE(star);
        EXPECT_TRUE(star->hit);
        // Stuck in the ground, or in whatever the stage holds there (pieces of the enemies it broke).
        EXPECT_NE(star->GetNode()->Parent(), trash);
        EXPECT_TRUE(star->rb->IsKinematic());
    }
}

}  // namespace
