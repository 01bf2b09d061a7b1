// Hits on enemies: armour, invulnerability, death and the break-up, by kind of damage.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using enemies::EnemyOptions;
using enemies::EnemyWorld;
using enemies::kFrame;
using enemies::Node;
using enemies::SkillType;
using enemies::Vec3;
using kuji::AggroBehaviour;
using kuji::Enemy;

// A hurting object a little in front of the enemy, as powers leave them.
engine::Collider* SkillCollider(EnemyWorld& world, const Vec3& position, SkillType kind) {
    // The SkillInfos, the trigger sphere and its position all sit on one node under the trash, so
    // a test can pass the returned sphere straight to Damage as the collider that hit. The node
    // has no Rigidbody and is given no velocity: it marks where the hit came from.
    Node* node = world.engine.GetScene().CreateNode("Skill", world.trash);
    node->SetPosition(position);
    node->AddComponent<kuji::SkillInfos>()->type = kind;
    auto* sphere = node->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.3f);
    sphere->SetTrigger(true);
    return sphere;
}

// A Ref tests false once its enemy has been destroyed, which is why the tests keep a Ref rather
// than a raw pointer across the frames in which an enemy may go.
bool Broken(const engine::Ref<Enemy>& enemy) { return !enemy; }

TEST(EnemyDamage, ArmourTakesTheFirstHitThenTheEnemyIsInvulnerableForHalfASecond) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions armored;
    armored.armored = true;
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Samurai", {0, 0, 8}, armored);
    // The helmet and its broken twin are fetched before the hit, because the hit swaps them: the
    // helmet is hidden, and the twin is shown, moved under the trash and given its own collider
    // and body.
    Node* helmet = enemy->armor.front().Get();
    Node* helmetFrag = enemy->armorFrac.front().Get();
    EXPECT_TRUE(helmet->ActiveSelf()) << "the armour shows from the start";
    world.NewEffects();

    enemy->Damage(SkillType::Fire, nullptr);
    EXPECT_FALSE(enemy->isArmor);
    EXPECT_TRUE(enemy->isAlive);
    EXPECT_FALSE(helmet->ActiveSelf());
    EXPECT_TRUE(helmetFrag->ActiveSelf());
    EXPECT_EQ(helmetFrag->Parent(), world.trash);
    EXPECT_NE(helmetFrag->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_NE(helmetFrag->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(world.EffectsStartingWith("BreakArmor").size(), 1u);

    // Neither of these hits may count: one lands in the same moment as the armour's, the other
    // 0.45 s later. The frame that follows gives a wrongly accepted hit time to destroy the enemy,
    // so the Ref would show it.
    enemy->Damage(SkillType::Fire, nullptr);
    world.RunFor(0.45f);
    enemy->Damage(SkillType::Ice, nullptr);
    world.Frames(1);
    ASSERT_FALSE(Broken(enemy)) << "hits within the half second change nothing";
    EXPECT_TRUE(enemy->isAlive);

    // This brings the time since the armour broke to a little over 0.55 s, past the half second.
    // It is also only about 0.1 s after the ignored ice hit, so the test fails if an ignored hit
    // restarts the delay.
    world.RunFor(0.1f);
    enemy->Damage(SkillType::Fire, nullptr);
    // Death shows in two steps: isAlive drops inside Damage, while the object itself is gone only
    // after the next frame.
    EXPECT_FALSE(enemy->isAlive);
    world.Frames(1);
    EXPECT_TRUE(Broken(enemy));
}

// Bubble, mutation and charm go through the armour: each reacts at once, armour still on.
struct PiercingCase {
    SkillType kind;
    const char* name;
};
void PrintTo(const PiercingCase& c, std::ostream* out) { *out << c.name; }

class EnemyPiercing : public ::testing::TestWithParam<PiercingCase> {};

TEST_P(EnemyPiercing, ReactsAtOnceThroughTheArmour) {
    EnemyWorld world;
    world.PlayFloorMap();
    EnemyOptions armored;
    armored.armored = true;
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Samurai", {0, 0, 8}, armored);
    // The enemy is woken and given two frames first, so that the bubble case stops an enemy that
    // was already active and not one still asleep.
    enemy->ActivateEnemy(0);
    world.Frames(2);
    world.NewEffects();

    enemy->Damage(GetParam().kind, nullptr);
    EXPECT_TRUE(world.EffectsStartingWith("BreakArmor").empty());
    // Even the mutated enemy must still exist here, since its destruction waits for the next
    // frame; the checks below read its fields through the Ref.
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->isArmor) << "the armour was not what took the hit";
    switch (GetParam().kind) {
        case SkillType::Bubble:
            EXPECT_TRUE(enemy->IsStopped());
            EXPECT_FALSE(enemy->agentController->navMeshAgent()->Enabled());
            break;
        case SkillType::Mutation:
            EXPECT_TRUE(enemy->Mutation->ActiveSelf());
            // The mutated form has to be checked before this frame runs, because afterwards the
            // enemy that holds the reference no longer exists.
            world.Frames(1);
            EXPECT_FALSE(enemy);
            break;
        case SkillType::Charm:
            EXPECT_EQ(enemy->aggroBehaviour->focus, AggroBehaviour::Focus::Enemies);
            EXPECT_TRUE(enemy->fxCharm->ActiveSelf());
            break;
        // A kind added to the list below without its own expected reaction fails here instead of
        // passing with nothing checked.
        default: FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyPiercing,
                         ::testing::Values(PiercingCase{SkillType::Bubble, "Bubble"},
                                           PiercingCase{SkillType::Mutation, "Mutation"},
                                           PiercingCase{SkillType::Charm, "Charm"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyDamage, OfTwoHitsInTheSameMomentOnlyTheFirstCounts) {
    EnemyWorld world;
    world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 8});
    world.NewEffects();
    enemy->Damage(SkillType::Fire, nullptr);
    // No frame runs between the two calls, so the enemy object still exists when the second
    // arrives. Had that one counted, it would show as a second death effect or as the skeleton
    // that a thunder death leaves.
    enemy->Damage(SkillType::Thunder, nullptr);
    EXPECT_EQ(world.EffectsStartingWith("EnemyDeath").size(), 1u);
    EXPECT_EQ(world.trash->FindDeep("Skeleton"), nullptr) << "the second hit, a lightning, was ignored";
}

// The kinds that break an enemy at once, with or without the collider that hit: only a hit
// from somewhere blows the pieces away, each with its power's trace.
struct BreakCase {
    // The kind is set apart from the collider because the trace depends on both:
    // FireWithoutCollider names SmallBurn, yet the test expects no trace on its fragments.
    SkillType kind;
    bool withCollider;
    const char* trace;  // the small effect on each fragment, or null
    const char* name;
};
void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class EnemyBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(EnemyBreak, ThrowsItsFragmentsUnderTheTrash) {
    const BreakCase& hit = GetParam();
    EnemyWorld world;
    world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 8});
    // Everything needed after the break is copied now: the fragment list is held by value and the
    // id as a number, since the enemy that owns them is gone by the time they are checked.
    Node* body = enemy->objectsToHide.front().Get();
    std::vector<engine::Ref<Node>> fragments = enemy->objectsToShow;
    const uint64_t id = enemy->InstanceId();
    world.NewEffects();

    // The hit comes from 0.7 units in front of the enemy, which stands at z = 8, and at height 1.
    // That offset gives the blast a direction to push the pieces in.
    engine::Collider* from = hit.withCollider ? SkillCollider(world, {0, 1, 7.3f}, hit.kind) : nullptr;
    enemy->Damage(hit.kind, from);
    EXPECT_FALSE(enemy->isAlive);
    EXPECT_FALSE(body->ActiveSelf());
    auto deaths = world.EffectsStartingWith("EnemyDeath");
    ASSERT_EQ(deaths.size(), 1u);
    // The channel is "EnemyDeath", one variant digit, then the instance id: variant 2 of enemy 57
    // gives "EnemyDeath257". The prefix is 10 characters long, so the digit is the one at index
    // 10.
    std::string variant = deaths[0].channel.substr(std::string("EnemyDeath").size(), 1);
    EXPECT_NE(std::string("0123").find(variant), std::string::npos) << deaths[0].channel;
    EXPECT_EQ(deaths[0].channel, "EnemyDeath" + variant + std::to_string(id)) << "one channel per enemy";
    EXPECT_GE(deaths[0].pitch, 1.0f);
    EXPECT_LE(deaths[0].pitch, 1.2f);

    world.RunFor(0.2f);
    EXPECT_FALSE(enemy);
    for (const engine::Ref<Node>& fragment : fragments) {
        ASSERT_TRUE(fragment);
        EXPECT_TRUE(fragment->ActiveSelf());
        EXPECT_EQ(fragment->Parent(), world.trash);
        auto* rigidbody = fragment->GetComponent<engine::Rigidbody>();
        ASSERT_NE(rigidbody, nullptr);
        EXPECT_FALSE(rigidbody->IsKinematic());
        Vec3 velocity = rigidbody->Velocity();
        // The vertical part is left out because the pieces fall in both cases; only the horizontal
        // speed tells a blast from a plain drop.
        float sideways = glm::length(Vec3{velocity.x, 0, velocity.z});
        if (hit.withCollider)
            EXPECT_GT(sideways, 1.0f) << "blown away from the hit";
        else
            EXPECT_LT(sideways, 1e-3f) << "no hit point, no blast: it only falls";
        // The null test must come first, as Wind and None have no effect name to search for.
        bool traced = hit.trace && fragment->FindDeep(hit.trace) != nullptr;
        EXPECT_EQ(traced, hit.withCollider && hit.trace != nullptr);
    }
    Node* skeleton = world.trash->FindDeep("Skeleton");
    EXPECT_EQ(skeleton != nullptr, hit.kind == SkillType::Thunder);

    // With the 0.2 s already run this makes 2.2 s since the hit, beyond the lifetimes of both the
    // fragments and the skeleton.
    world.RunFor(2.0f);
    for (const engine::Ref<Node>& fragment : fragments) EXPECT_FALSE(fragment) << "fragments last 2 s";
    EXPECT_EQ(world.trash->FindDeep("Skeleton"), nullptr) << "the skeleton lasts 1.6 s";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyBreak,
                         ::testing::Values(BreakCase{SkillType::Fire, true, "SmallBurn", "FireHit"},
                                           BreakCase{SkillType::Fire, false, "SmallBurn", "FireWithoutCollider"},
                                           BreakCase{SkillType::Ice, true, "SmallIce", "IceHit"},
                                           BreakCase{SkillType::Thunder, true, "SmallThunder", "ThunderHit"},
                                           BreakCase{SkillType::Wind, true, nullptr, "WindHit"},
                                           BreakCase{SkillType::None, false, nullptr, "PlainBlow"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A collider with a SkillInfos on itself or a parent that enters the trigger hits the enemy;
// one without does nothing.
TEST(EnemyDamage, ASkillColliderEnteringTheTriggerHitsWhatAPlainOneDoesNot) {
    EnemyWorld world;
    world.PlayFloorMap();
    engine::Ref<Enemy> enemy = world.SpawnOnRunningStage("Ninja", {0, 0, 8});
    // The ball starts 5 units before the enemy and flies at 15 units a second, so it arrives after
    // about a third of a second, well inside the 1 s allowed. The sphere sits on a child while the
    // SkillInfos sits on the ball, so a hit requires the search to climb to the parent.
    auto throwAt = [&](bool hurts) {
        Node* ball = world.engine.GetScene().CreateNode("Ball", world.trash);
        ball->SetPosition({0, 1, 3});
        if (hurts) ball->AddComponent<kuji::SkillInfos>()->type = SkillType::Fire;
        Node* shape = world.engine.GetScene().CreateNode("Shape", ball);
        auto* body = ball->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        auto* sphere = shape->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.3f);
        sphere->SetTrigger(true);
        body->SetVelocity({0, 0, 15});
    };
    // The harmless ball goes first because the second one destroys the enemy. After 1 s it has
    // covered 15 units and is far behind its target.
    throwAt(false);
    world.RunFor(1.0f);
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->isAlive);
    throwAt(true);
    world.RunFor(1.0f);
    EXPECT_FALSE(enemy);
}

TEST(EnemyDamage, TheLastEnemyBrokenLeavesItsStageAndTheStageHandsOver) {
    EnemyWorld world;
    flow::MapTemplate level;
    kuji::Step* first = level.AddStage({0, 0, 0});
    level.AddStage({0, 0, 10});
    // The guard joins the template before the map is played, so the stage starts with it and wakes
    // it without any call from the test.
    first->GetNode()->AdoptChild(world.MakeEnemy("Guard", {0, 0, 8}));
    kuji::Map* map = world.Play(level);
    world.Frames(1);
    std::vector<Enemy*> alive = map->GetAllEnemiesOnStep();
    ASSERT_EQ(alive.size(), 1u);
    EXPECT_TRUE(alive.front()->isActive) << "woken by its stage";
    alive.front()->Damage(SkillType::Fire, nullptr);
    world.Frames(1);
    EXPECT_TRUE(map->GetAllEnemiesOnStep().empty()) << "gone from its stage at the end of the frame";
    // Leaving and handing over take separate frames: after the first the stage is empty but still
    // current, and only after the second does the step move from 0 to 1.
    EXPECT_EQ(map->actualStep, 0);
    world.Frames(1);
    EXPECT_EQ(map->actualStep, 1) << "the stage held nothing more";
}

}  // namespace
