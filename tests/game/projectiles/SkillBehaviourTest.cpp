// The generic projectile: straight flight, and when a contact (tag, breakable prop, collision,
// chance, delay or its own destruction) replaces it by its named explosion and the explosion's cue.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"
#include "game/projectiles/SkillBehaviour.h"
#include "tests/game/projectiles/SkillsWorld.h"

namespace {

using engine::Vec3;
using skills::Near;
using skills::SkillsWorld;

constexpr const char* kFire = "FireExplosion";

// A world whose catalogue knows an explosion template for every name the tests throw, each a bare
// node named "Boom<name>".
struct ShotWorld : SkillsWorld {
    ShotWorld() {
        for (const char* name : {"FireExplosion", "IceExplosion", "IceBallsExplosion", "MeteorExplosion",
                                 "InsectsExplosion", "BatsExplosion", "BubbleExplosion", "SmokePuff"}) {
            blasts_.push_back(engine::Node::CreateDetached(std::string("Boom") + name));
            catalogue->explosions.push_back({name, blasts_.back().get()});
        }
    }

    struct Options {
        std::string explosion = kFire;
        bool trigger = true;
        bool physical = true;  // a rigid body and a collider
    };

    // A projectile at `position` whose contacts with "Enemy" objects set it off.
    kuji::SkillBehaviour* Projectile(const Vec3& position, const Options& options) {
        engine::Node* node = engine::Engine::Current().GetScene().CreateNode("Projectile", trash);
        node->SetPosition(position);
        if (options.physical) {
            node->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            auto* sphere = node->AddComponent<engine::SphereCollider>();
            sphere->SetRadius(0.3f);
            sphere->SetTrigger(options.trigger);
        }
        auto* shot = node->AddComponent<kuji::SkillBehaviour>();
        shot->explosionName = options.explosion;
        shot->triggerTags = {"Enemy"};
        return shot;
    }
    kuji::SkillBehaviour* Projectile(const Vec3& position = {0, 1, 0}) {
        return Projectile(position, Options{});
    }
    // One that has started (scripts hear contacts from their first frame on) and flies from z = -1
    // toward +Z at 4 units a second.
    kuji::SkillBehaviour* FlyingProjectile() {
        kuji::SkillBehaviour* shot = Projectile({0, 1, -1});
        Frames(1);
        shot->speed = 4.0f;
        shot->LaunchForward({0, 0, 1});
        return shot;
    }

    engine::Node* Target(const std::string& tag, const Vec3& position) {
        engine::Node* wall = Wall("Target", "Default", position);
        wall->SetTag(tag);
        return wall;
    }

    std::vector<engine::Node*> Blasts() const { return Spawned("Boom"); }

private:
    std::vector<std::unique_ptr<engine::Node>> blasts_;
};

TEST(SkillBehaviour, FliesStraightAtItsSpeed) {
    ShotWorld world;
    kuji::SkillBehaviour* shot = world.Projectile({0, 1, 0});
    shot->speed = 5.0f;
    shot->LaunchForward({0, 0, 1});
    double start = world.Now();
    world.RunFor(1.0f);
    float travelled = 5.0f * static_cast<float>(world.Now() - start);
    Vec3 position = shot->GetNode()->Position();
    EXPECT_NEAR(position.z, travelled, 0.15f);
    EXPECT_FLOAT_EQ(position.x, 0.0f);
    EXPECT_FLOAT_EQ(position.y, 1.0f);
}

struct CueCase {
    const char* explosion;
    std::vector<std::string> effects;
};

void PrintTo(const CueCase& c, std::ostream* os) {
    *os << c.explosion;
}

class ExplosionCue : public ::testing::TestWithParam<CueCase> {};

// Flying into a tagged enemy: the projectile gives way to its explosion there, logs its name and
// plays the explosion's cue on the player's cue component.
TEST_P(ExplosionCue, ReplacesTheProjectileAndPlaysTheCue) {
    const CueCase& c = GetParam();
    ShotWorld world;
    world.Target("Enemy", {0, 1, 2});
    kuji::SkillBehaviour* shot = world.Projectile({0, 1, 0}, {c.explosion});
    shot->speed = 10.0f;
    shot->LaunchForward({0, 0, 1});
    engine::Ref<engine::Node> projectile = shot->GetNode();
    world.NewEffects();
    engine::Log::Clear();
    ASSERT_GT(world.TimeWhen([&] { return !projectile; }, 1.0f), 0.0);

    std::vector<engine::Node*> blasts = world.Blasts();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->Name(), std::string("Boom") + c.explosion);
    EXPECT_EQ(blasts[0]->Parent(), world.trash);
    EXPECT_NEAR(blasts[0]->Position().z, 1.45f, 0.25f);  // where the sphere met the wall
    EXPECT_FALSE(engine::Log::Contains(c.explosion));  // no debug line per explosion
    std::vector<std::string> played;
    for (const auto& effect : world.NewEffects()) played.push_back(effect.channel);
    EXPECT_EQ(played, c.effects);
}

INSTANTIATE_TEST_SUITE_P(Names, ExplosionCue,
                         ::testing::Values(CueCase{"FireExplosion", {"Explosion"}},
                                           CueCase{"IceExplosion", {"IceExplosion"}},
                                           CueCase{"IceBallsExplosion", {"IceExplosion"}},
                                           CueCase{"MeteorExplosion", {"ExplosionMeteor"}},
                                           CueCase{"InsectsExplosion", {"Explosion", "InvokeQueenBug"}},
                                           CueCase{"BatsExplosion", {"Bats"}},
                                           CueCase{"BubbleExplosion", {"BubbleBlast"}},
                                           CueCase{"SmokePuff", {}}),
                         [](const auto& info) { return std::string(info.param.explosion); });

TEST(SkillBehaviour, AMissingExplosionStillRemovesTheProjectileQuietly) {
    ShotWorld world;
    world.catalogue->explosions.clear();
    kuji::SkillBehaviour* shot = world.Projectile();
    engine::Ref<engine::Node> projectile = shot->GetNode();
    world.NewEffects();
    shot->Explode();
    world.Frames(1);
    EXPECT_FALSE(projectile);
    EXPECT_TRUE(world.Spawned().empty());
}

// Breakable props are built apart: a build without them gets a stand-in under their name.
struct PropStandIn : kuji::VDBehaviour {};

const engine::TypeInfo* BreakablePropType() {
    if (const engine::TypeInfo* real = engine::TypeRegistry::Find("DestructibleObjet")) return real;
    return &engine::RegisterComponentType<PropStandIn>("DestructibleObjet", nullptr);
}

TEST(SkillBehaviour, UntaggedObjectsCountOnlyWhenTheyAreBreakableProps) {
    {
        ShotWorld world;
        world.Target("Untagged", {0, 1, 0});
        engine::Ref<engine::Node> projectile = world.FlyingProjectile()->GetNode();
        world.RunFor(0.6f);
        EXPECT_TRUE(projectile);
        EXPECT_TRUE(world.Blasts().empty());
    }
    ShotWorld world;
    const engine::TypeInfo* prop = BreakablePropType();
    engine::Node* crate = world.Target("Untagged", {0, 1, 0});
    crate->AddComponent(prop->Create());
    engine::Ref<engine::Node> projectile = world.FlyingProjectile()->GetNode();
    world.RunFor(0.6f);
    EXPECT_FALSE(projectile);
    EXPECT_EQ(world.Blasts().size(), 1u);
}

// Armed at the first contact, it goes off half a second later wherever it has flown; a second
// contact in between arms nothing more.
TEST(SkillBehaviour, ADelayedExplosionIsArmedOnce) {
    ShotWorld world;
    world.Target("Enemy", {0, 1, 0});
    world.Target("Enemy", {0, 1, 1});
    kuji::SkillBehaviour* shot = world.FlyingProjectile();
    shot->delay = 0.5f;
    engine::Ref<engine::Node> projectile = shot->GetNode();
    double start = world.Now();
    double blown = world.TimeWhen([&] { return !world.Blasts().empty(); }, 2.0f);
    ASSERT_GT(blown, 0.0);
    // The sphere meets the first wall after 0.45 units at 4 units a second.
    EXPECT_NEAR(blown - start, 0.45 / 4 + 0.5, 0.06);
    EXPECT_GT(world.Blasts()[0]->Position().z, 1.0f);  // beyond the second wall's face
    world.RunFor(1.0f);
    EXPECT_EQ(world.Blasts().size(), 1u);
    EXPECT_FALSE(projectile);
}

TEST(SkillBehaviour, ADelayedExplosionDiesWithItsProjectile) {
    ShotWorld world;
    kuji::SkillBehaviour* shot = world.Projectile();
    shot->delay = 0.5f;
    engine::Node* enemy = world.Target("Enemy", {0, 1, 5});
    shot->OnTriggerEnter(enemy->GetComponent<engine::Collider>());
    world.RunFor(0.2f);
    engine::Destroy(shot->GetNode());
    world.RunFor(1.0f);
    EXPECT_TRUE(world.Blasts().empty());
}

// One qualifying contact each: chance 0 and 1 always explode, chance 4 about one time in four, and
// a projectile whose roll failed flies on and can try again.
TEST(SkillBehaviour, ChanceDecidesEachContact) {
    constexpr int kShots = 400;
    struct Case {
        int chance;
        int atLeast;
        int atMost;
    };
    for (const Case& c : {Case{0, kShots, kShots}, Case{1, kShots, kShots}, Case{4, 70, 130}}) {
        SCOPED_TRACE(c.chance);
        ShotWorld world;
        engine::Node* enemy = world.Target("Enemy", {0, 1, 50});
        engine::Collider* contact = enemy->GetComponent<engine::Collider>();
        std::vector<kuji::SkillBehaviour*> shots;
        for (int i = 0; i < kShots; ++i) {
            kuji::SkillBehaviour* shot = world.Projectile({0, 1, 0}, {kFire, true, false});
            shot->chance = c.chance;
            shot->OnTriggerEnter(contact);
            shots.push_back(shot);
        }
        int exploded = static_cast<int>(world.Blasts().size());
        EXPECT_GE(exploded, c.atLeast);
        EXPECT_LE(exploded, c.atMost);
        if (c.chance != 4) continue;
        std::vector<engine::Ref<kuji::SkillBehaviour>> alive(shots.begin(), shots.end());
        world.Frames(1);
        int survivors = 0;
        for (auto& shot : alive) survivors += shot ? 1 : 0;
        EXPECT_EQ(survivors, kShots - exploded);
        kuji::SkillBehaviour* survivor = nullptr;
        for (auto& shot : alive)
            if (shot) survivor = shot.Get();
        ASSERT_NE(survivor, nullptr);
        size_t before = world.Blasts().size();
        for (int tries = 0; tries < 60 && world.Blasts().size() == before; ++tries)
            survivor->OnTriggerEnter(contact);
        EXPECT_EQ(world.Blasts().size(), before + 1);
    }
}

// A physical collision sets it off only with onContact; a tagged trigger contact always does.
TEST(SkillBehaviour, OnContactGuardsPhysicalCollisionsOnly) {
    for (bool onContact : {true, false}) {
        SCOPED_TRACE(onContact);
        ShotWorld world;
        world.Target("Untagged", {0, 1, 2});
        kuji::SkillBehaviour* shot = world.Projectile({0, 1, 0}, {kFire, false, true});
        shot->onContact = onContact;
        shot->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 8});
        world.RunFor(0.6f);
        EXPECT_EQ(world.Blasts().size(), onContact ? 1u : 0u);
    }
    ShotWorld world;
    world.Target("Enemy", {0, 1, 2});
    kuji::SkillBehaviour* shot = world.Projectile({0, 1, 0});
    shot->onContact = false;
    shot->speed = 8.0f;
    shot->LaunchForward({0, 0, 1});
    world.RunFor(0.6f);
    EXPECT_EQ(world.Blasts().size(), 1u);
}

TEST(SkillBehaviour, DestructionRollsForOneMoreExplosion) {
    struct Case {
        bool onDeathExplosion;
        bool explodesFirst;
        size_t blasts;
    };
    for (const Case& c :
         {Case{true, false, 1}, Case{true, true, 2}, Case{false, false, 0}, Case{false, true, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << "onDeathExplosion " << c.onDeathExplosion << ", explodes first " << c.explodesFirst);
        ShotWorld world;
        kuji::SkillBehaviour* shot = world.Projectile({0, 1, 0}, {kFire, true, false});
        shot->onDeathExplosion = c.onDeathExplosion;
        shot->GetNode()->SetPosition({2, 1, 3});
        if (c.explodesFirst)
            shot->Explode();
        else
            engine::Destroy(shot->GetNode());
        world.Frames(1);
        std::vector<engine::Node*> blasts = world.Blasts();
        ASSERT_EQ(blasts.size(), c.blasts);
        for (engine::Node* blast : blasts) EXPECT_TRUE(Near(blast->Position(), {2, 1, 3}));
    }
}

}  // namespace
