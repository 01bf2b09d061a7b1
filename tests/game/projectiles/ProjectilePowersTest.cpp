// The character's throwing powers: where each object appears, how it leaves, the fans and rows,
// the black hole's aim, and the end of life that fades or blows up what was thrown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "tests/game/projectiles/SkillsWorld.h"

namespace {

using engine::OperationArg;
using engine::Quat;
using engine::Vec3;
using skills::Near;
using skills::SkillsWorld;

const Vec3 kUp{0, 1, 0};
// A facing off the world axes, so an offset or speed taken along a world axis instead of the
// character's own shows up. At 30 degrees forward is (0.5, 0, 0.866).
constexpr float kYaw = 30.0f;

Vec3 Along(const Quat& rotation, const Vec3& axis) {
    return rotation * axis;
}

::testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected) {
    // Two quaternions with opposite signs are the same rotation, so the turned axes are compared
    // and not the components. Forward and up together fix a rotation.
    auto forward = Near(Along(actual, {0, 0, 1}), Along(expected, {0, 0, 1}));
    if (!forward) return forward << " (forward axis)";
    auto up = Near(Along(actual, kUp), Along(expected, kUp));
    if (!up) return up << " (up axis)";
    return ::testing::AssertionSuccess();
}

// Angle in degrees about the up axis: 0 along +Z and 90 along +X. It wraps at 180, which the tests
// stay clear of, as their yaws run from 10 to 50.
float YawOf(const engine::Node& node) {
    Vec3 forward = node.Forward();
    return std::atan2(forward.x, forward.z) * 57.2957795f;
}

// Names the collider whose radius the skill's level sets; the test checks that the other keeps its
// prefab radius.
enum class Shape { None, Sphere, Capsule };

// One row of the throwing table. Offset and rotation are functions because they depend on the
// character's facing, which is set only when the test runs.
struct ThrowCase {
    const char* operation;
    OperationArg arg;
    const char* skill;
    // Offset from the hand, from the character's axes.
    std::function<Vec3(const engine::Node& self)> offset;
    std::function<Quat(const engine::Node& self)> rotation;
    float fade;
    Shape shape;
    bool launched;  // leaves with the skill's speed along the character's forward
};

// GoogleTest finds this by name to print a case; without it a failure would show the struct's raw
// bytes.
void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << c.operation;
}

Quat Facing(const engine::Node& self) {
    return self.Rotation();
}

// Offsets are from the hand: the fire ball leaves two units ahead and one below, which at a yaw of
// 30 degrees is (1, -1, 1.73). The pistol's hand argument 0 means no sideways shift, so its aim
// ten metres ahead of the hand is plain forward.
const std::vector<ThrowCase> kThrows = {
    {"ShootFireBall",
     {},
     "FireBall",
     [](auto& s) { return s.Forward() * 2.0f - kUp; },
     Facing,
     0.8f,
     Shape::Sphere,
     true},
    {"ShootTornado",
     {},
     "Tornado",
     [](auto& s) { return -kUp * 2.0f - s.Forward(); },
     Facing,
     0.8f,
     Shape::Capsule,
     true},
    {"ShootPistolBall", OperationArg{0}, "Pistols", [](auto&) { return Vec3{0.0f}; }, Facing, 0.4f,
     Shape::Sphere, true},
    {"ShootLaserBall", {}, "Laser", [](auto&) { return -kUp; }, Facing, 0.0f, Shape::None, true},
    {"ShootBallRaiton", {}, "BallRaiton", [](auto&) { return Vec3{0.0f}; }, Facing, 0.0f, Shape::None, true},
    // The slash's rotation is absolute: the facing only gives its speed.
    {"ShootKatanaSlash", OperationArg{90.0f}, "Katana", [](auto& s) { return s.Forward() * 2.0f - kUp; },
     [](auto&) { return engine::math::Euler(45.0f, 90.0f, 0.0f); }, 0.0f, Shape::Capsule, true},
    {"InvokeExplosionBall",
     {},
     "ShootingBalls",
     [](auto&) { return Vec3{0.0f}; },
     Facing,
     0.0f,
     Shape::None,
     false},
};

class ThrowTable : public ::testing::TestWithParam<ThrowCase> {};

// Every power at level 2 (the laser ball exists only there): the level-2 object appears under the
// trash at the hand plus its offset, with its rotation and collider size, and flies off.
TEST_P(ThrowTable, SpawnsItsLevelObjectAtItsOffsetAndLaunchesIt) {
    const ThrowCase& c = GetParam();
    SkillsWorld world;
    world.Face(kYaw);
    world.SetLevel(c.skill, 2);
    const engine::Node& self = world.Self();
    Vec3 expectedPosition = world.HandPosition() + c.offset(self);
    Quat expectedRotation = c.rotation(self);

    ASSERT_TRUE(world.character->CallOperation(c.operation, c.arg));
    engine::Node* object = world.Only(std::string(c.skill) + "2");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Parent(), world.trash);
    EXPECT_TRUE(Near(object->Position(), expectedPosition));
    EXPECT_TRUE(SameRotation(object->Rotation(), expectedRotation));
    const kuji::SkillDatas& record = world.Record(c.skill);
    // Both colliders are checked in each case: one may take the level's size from colliderSize,
    // and any other must still have the radius 0.5 it came with.
    const float sized = record.colliderSize[2], untouched = 0.5f;
    EXPECT_FLOAT_EQ(object->GetComponent<engine::SphereCollider>()->Radius(),
                    c.shape == Shape::Sphere ? sized : untouched);
    EXPECT_FLOAT_EQ(object->GetComponentInChildren<engine::CapsuleCollider>()->Radius(),
                    c.shape == Shape::Capsule ? sized : untouched);

    Vec3 expectedVelocity = c.launched ? self.Forward() * record.shootingSpeed[2] : Vec3{0.0f};
    world.RunFor(0.05f);  // past the first physics step
    EXPECT_TRUE(Near(object->GetComponent<engine::Rigidbody>()->Velocity(), expectedVelocity, 1e-2f));
}

INSTANTIATE_TEST_SUITE_P(Powers, ThrowTable, ::testing::ValuesIn(kThrows), [](const auto& info) {
    return std::string(info.param.operation) + "_" + std::to_string(info.index);
});

TEST(ProjectilePowers, LaserBallOnlyFromLevelTwo) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        SkillsWorld world;
        world.SetLevel("Laser", level);
        // Two shots are fired so that level 2 must give one object per call, while levels 0 and 1
        // must still give none.
        world.character->ShootLaserBall();
        world.character->ShootLaserBall();
        EXPECT_EQ(world.Spawned("Laser").size(), level >= 2 ? 2u : 0u);
    }
}

// The kunai rain leans 40 degrees forward over the character and rides with it.
TEST(ProjectilePowers, KunaiRainRidesWithTheCharacter) {
    SkillsWorld world;
    world.Face(kYaw);
    Vec3 expected = world.HandPosition() + kUp * 4.0f;
    // The lean stands on the right of the product, so it tilts about the character's own side axis
    // and not the world's X axis.
    Quat leaning = world.Self().Rotation() * engine::math::Euler(40.0f, 0.0f, 0.0f);
    world.character->ShootKunai();
    engine::Node* rain = world.Self().FindDeep("KunaiRain0");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->Parent(), &world.Self());
    EXPECT_TRUE(Near(rain->Position(), expected));
    EXPECT_TRUE(SameRotation(rain->Rotation(), leaning));

    // Only the character is turned. The rain is its child, so its offset must swing by the same 90
    // degrees around the up axis.
    world.Face(kYaw + 90.0f);
    EXPECT_TRUE(Near(rain->Position() - world.Self().Position(),
                     engine::math::AngleAxis(90.0f, kUp) * (expected - world.Self().Position())));
}

TEST(ProjectilePowers, ShurikenFanGrowsWithTheLevel) {
    struct Case {
        int level;
        std::vector<float> yaws;  // relative to the character, in spawn order
    };
    // The fan holds 2 x level + 1 stars: the straight one first, then a pair 10 degrees to either
    // side, then a pair at 20. With a yaw of 30, level 1 gives 30, 20 and 40 in that order.
    for (const Case& c : {Case{0, {0}}, Case{1, {0, -10, 10}}, Case{2, {0, -10, 10, -20, 20}}}) {
        SCOPED_TRACE(c.level);
        SkillsWorld world;
        world.Face(kYaw);
        world.SetLevel("Shurikens", c.level);
        world.character->InvokeShuriken();
        std::vector<engine::Node*> stars = world.Spawned("Shurikens");
        ASSERT_EQ(stars.size(), c.yaws.size());
        for (size_t i = 0; i < stars.size(); ++i) {
            EXPECT_NEAR(YawOf(*stars[i]), kYaw + c.yaws[i], 1e-3f) << "star " << i;
            EXPECT_TRUE(Near(stars[i]->Position(), world.HandPosition()));
        }
    }
}

TEST(ProjectilePowers, BumperRowCrossesTheFacing) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        SkillsWorld world;
        world.Face(kYaw);
        world.SetLevel("LineBumper", level);
        ASSERT_TRUE(world.character->CallOperation("ShootBumper", OperationArg{3.0f}));
        const engine::Node& self = world.Self();
        Vec3 centre = world.HandPosition() + self.Forward() * 3.0f;
        // The order matters: the centre comes first, then the bumper to the right, then the left
        // one. Cutting the list to level + 1 leaves the centre alone at level 0 and adds the right
        // one at level 1.
        std::vector<Vec3> expected = {centre, centre + self.Right() * 4.0f, centre - self.Right() * 4.0f};
        expected.resize(static_cast<size_t>(level) + 1);
        std::vector<engine::Node*> bumpers = world.Spawned("LineBumper");
        ASSERT_EQ(bumpers.size(), expected.size());
        for (size_t i = 0; i < bumpers.size(); ++i) {
            EXPECT_TRUE(Near(bumpers[i]->Position(), expected[i])) << "bumper " << i;
            EXPECT_TRUE(SameRotation(bumpers[i]->Rotation(), self.Rotation()));
        }
    }
}

// Each bubble is pushed along its own forward by the skill's factor times its own random draw.
TEST(ProjectilePowers, BubblesFanOutAndFlyAtTheirOwnSpeeds) {
    SkillsWorld world;
    world.Face(kYaw);
    world.SetLevel("BubbleBlast", 2);
    // A factor of 0.01 makes the expected range easy to state: the random draw of 1000 to 1999
    // over a 0.02 s step on a mass of 1 gives speeds from 0.2 to about 0.4.
    world.Record("BubbleBlast").shootingSpeed = {0.01f, 0.01f, 0.01f};
    world.character->ShootBubble();
    std::vector<engine::Node*> bubbles = world.Spawned("BubbleBlast");
    ASSERT_EQ(bubbles.size(), 3u);
    const float yaws[] = {0, -10, 10};
    Vec3 start = world.HandPosition() - kUp * 2.0f - world.Self().Forward();
    for (engine::Node* bubble : bubbles) EXPECT_TRUE(Near(bubble->Position(), start));
    world.RunFor(0.05f);
    std::vector<float> speeds;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(YawOf(*bubbles[i]), kYaw + yaws[i], 1e-3f);
        Vec3 velocity = bubbles[i]->GetComponent<engine::Rigidbody>()->Velocity();
        float speed = glm::length(velocity);
        // force x dt / mass with a factor from 1000 to 1999
        EXPECT_GE(speed, 0.01f * 1000 * 0.02f - 1e-4f);
        EXPECT_LE(speed, 0.01f * 1999 * 0.02f + 1e-4f);
        EXPECT_TRUE(Near(velocity / speed, bubbles[i]->Forward(), 1e-3f));
        speeds.push_back(speed);
    }
    std::sort(speeds.begin(), speeds.end());
    // After sorting, a lowest speed below the highest shows that the three did not all share one
    // draw.
    EXPECT_LT(speeds.front(), speeds.back());
}

TEST(ProjectilePowers, TwoBubblesAtTheSameLevelDoNotFlyAlike) {
    SkillsWorld world;
    world.Record("BubbleBlast").shootingSpeed = {0.01f, 0.01f, 0.01f};
    world.character->ShootBubble();
    world.character->ShootBubble();
    std::vector<engine::Node*> bubbles = world.Spawned("BubbleBlast0");
    ASSERT_EQ(bubbles.size(), 2u);
    EXPECT_TRUE(Near(bubbles[0]->Position(), world.HandPosition() - kUp * 2.0f - world.Self().Forward()));
    world.RunFor(0.05f);
    float first = glm::length(bubbles[0]->GetComponent<engine::Rigidbody>()->Velocity());
    float second = glm::length(bubbles[1]->GetComponent<engine::Rigidbody>()->Velocity());
    EXPECT_GT(first, 0.0f);
    EXPECT_NE(first, second);
}

// ---- black hole ----------------------------------------------------------------------------

// The camera looks down +Z from (0, 3, -6); a wall on another layer stands in front of the enemy.
struct AimedWorld : SkillsWorld {
    AimedWorld() {
        // The decor wall stands nearer, on the same line of sight, so the aim has to pass through
        // it by layer to reach the enemy.
        Wall("Decor", "Decors", {0, 3, 4});
        enemy = Wall("Enemy", "Enemy", {0, 3, 10});
        enemy->SetEulerAngles({0, 0, 0});
        RunFor(0.05f);  // the walls join the physics world
    }
    engine::Node* enemy = nullptr;
    // The near face of the enemy wall: its centre is at z 10 and the face 0.25 in front of that.
    const Vec3 hitPoint{0, 3, 9.75f};
};

TEST(ProjectilePowers, BlackHoleLandsOnTheAimedEnemyFacingOut) {
    AimedWorld world;
    // The character is turned away from the camera's direction to show that the aim follows the
    // camera and not the facing.
    world.Face(kYaw);
    world.character->ShootBlackHole();
    engine::Node* hole = world.Only("BlackHole0");
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(Near(hole->Position(), world.hitPoint));
    EXPECT_TRUE(Near(hole->Up(), {0, 0, -1}));  // along the enemy's surface normal
}

// The pistols leave from both hands toward where the player looks, so they meet what is aimed at
// however close it stands; without an aimed enemy they cross ten metres ahead of the hand.
TEST(ProjectilePowers, PistolShotsFlyFromEachHandToTheAimedEnemy) {
    AimedWorld world;
    world.SetLevel("Pistols", 1);
    const float speed = world.Record("Pistols").shootingSpeed[1];
    for (int hand : {-1, 1}) {
        SCOPED_TRACE(hand);
        world.character->ShootPistolBall(hand);
        // Shots pile up between the rounds, so the newest is taken from the end of the list.
        engine::Node* shot = world.Spawned("Pistols1").back();
        // The hand number scales the sideways shift: -1 is 0.8 to the left, 1 is 0.8 to the right.
        Vec3 from = world.HandPosition() + world.Self().Right() * (0.8f * static_cast<float>(hand));
        EXPECT_TRUE(Near(shot->Position(), from));
        Vec3 toward = glm::normalize(world.hitPoint - from);
        world.RunFor(0.03f);
        EXPECT_TRUE(Near(shot->GetComponent<engine::Rigidbody>()->Velocity(), toward * speed, 0.05f));
        EXPECT_TRUE(Near(shot->Forward(), toward));
    }
}

TEST(ProjectilePowers, PistolShotsWithoutAnAimedEnemyCrossTenMetresAhead) {
    SkillsWorld world;
    const float speed = world.Record("Pistols").shootingSpeed[0];
    // Hand 2 doubles the shift to 1.6, so its shot has to slant further inward to pass the same
    // meeting point.
    for (int hand : {-1, 2}) {
        SCOPED_TRACE(hand);
        world.Face(kYaw);
        const Vec3 meet = world.HandPosition() + world.Self().Forward() * 10.0f;
        const Vec3 from = world.HandPosition() + world.Self().Right() * (0.8f * static_cast<float>(hand));
        world.character->ShootPistolBall(hand);
        engine::Node* shot = world.Spawned("Pistols0").back();
        EXPECT_TRUE(Near(shot->Position(), from));
        world.RunFor(0.03f);
        EXPECT_TRUE(Near(shot->GetComponent<engine::Rigidbody>()->Velocity(), glm::normalize(meet - from) * speed,
                         0.05f));
    }
}

TEST(ProjectilePowers, BlackHoleAimedAtNothingIsNotThrown) {
    SkillsWorld world;
    world.Wall("Decor", "Decors", {0, 3, 4});
    world.RunFor(0.05f);
    engine::Node* marker = world.Template("BlackHolePlaceHolder");
    // The marker prefab is registered so that an empty world at the end means neither marker nor
    // hole was made, and not that the marker was missing.
    world.catalogue->prefabs.push_back({"BlackHolePlaceHolder", marker});
    world.character->AimBlackHole();
    world.character->ShootBlackHole();
    EXPECT_TRUE(world.Spawned().empty());
}

TEST(ProjectilePowers, EveryAimLeavesAMarkerForAMoment) {
    AimedWorld world;
    world.catalogue->prefabs.push_back({"BlackHolePlaceHolder", world.Template("BlackHolePlaceHolder")});
    ASSERT_TRUE(world.character->CallOperation("AimBlackHole"));
    world.RunFor(0.5f);
    ASSERT_TRUE(world.character->CallOperation("AimBlackHole"));
    std::vector<engine::Node*> markers = world.Spawned("BlackHolePlaceHolder");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(Near(markers[0]->Position(), world.hitPoint));
    engine::Ref<engine::Node> first = markers[0], second = markers[1];
    // The markers are now 1.15 s and 0.65 s old. Only the first has gone, so each has its own
    // timer and the second aim doesn't extend or cut short the first.
    world.RunFor(0.65f);  // 1.15 s after the first
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    world.RunFor(0.5f);
    EXPECT_FALSE(second);
}

// ---- end of life ---------------------------------------------------------------------------

struct EndCase {
    // The lowest level at which the end of life explodes; below it the object fades.
    int explodeInTheEndAtLevel;
    int level;
    bool explodes;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << "explodeInTheEndAtLevel " << c.explodeInTheEndAtLevel << ", level " << c.level;
}

class EndOfLife : public ::testing::TestWithParam<EndCase> {};

// The fire ball lingers 0.8 s after a fade; an exploding end replaces it at once.
TEST_P(EndOfLife, FadesOrExplodesByLevel) {
    const EndCase& c = GetParam();
    SkillsWorld world;
    world.Record("FireBall").explodeInTheEndAtLevel = c.explodeInTheEndAtLevel;
    world.SetLevel("FireBall", c.level);
    engine::Ref<engine::Node> ball =
        world.character->ShootProjectile("FireBall", Vec3{0.0f}, engine::math::kIdentity, 0.8f, {});
    ASSERT_TRUE(ball);
    // Stops 0.05 s short of the end of life; the next run goes 0.05 s past it, so the change has
    // to fall between the two.
    world.RunFor(SkillsWorld::kLife - 0.05f);
    ASSERT_TRUE(ball);
    auto* glow = ball->FindDeep("Glow")->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(glow->looping);
    EXPECT_TRUE(ball->GetComponent<engine::SphereCollider>()->Enabled());

    world.RunFor(0.1f);
    std::vector<engine::Node*> blasts = world.Spawned("FireBallBlast");
    // glow belongs to the ball and is gone with it, so the exploding cases return before it is
    // read again.
    if (c.explodes) {
        EXPECT_FALSE(ball);
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_TRUE(SameRotation(blasts[0]->Rotation(), engine::math::kIdentity));
        return;
    }
    EXPECT_TRUE(blasts.empty());
    ASSERT_TRUE(ball);
    // A fade ends the particle loop, makes the body kinematic and disables the sphere collider,
    // while the object itself stays until the 0.8 s have run out.
    EXPECT_FALSE(glow->looping);
    EXPECT_TRUE(ball->GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_FALSE(ball->GetComponent<engine::SphereCollider>()->Enabled());
    EXPECT_TRUE(
        ball->FindDeep("Shape")->GetComponent<engine::CapsuleCollider>()->Enabled());  // only the first
    world.RunFor(0.65f);  // 0.7 s after the end of life
    EXPECT_TRUE(ball);
    world.RunFor(0.2f);
    EXPECT_FALSE(ball);
}

// A threshold of 10 is above the levels used, so those cases fade; a threshold of 1 is tried
// below, at and above the limit.
INSTANTIATE_TEST_SUITE_P(Levels, EndOfLife,
                         ::testing::Values(EndCase{10, 0, false}, EndCase{10, 2, false}, EndCase{1, 0, false},
                                           EndCase{1, 1, true}, EndCase{1, 2, true}));

TEST(ProjectilePowers, ExplosionLeavesWhereTheObjectFlewTo) {
    SkillsWorld world;
    world.Record("FireBall").explodeInTheEndAtLevel = 0;
    world.Face(kYaw);
    world.character->ShootFireBall();
    engine::Node* ball = world.Only("FireBall0");
    ASSERT_NE(ball, nullptr);
    world.RunFor(SkillsWorld::kLife - 0.02f);
    Vec3 last = ball->Position();
    EXPECT_GT(glm::length(last - world.HandPosition()), 3.0f);
    world.RunFor(0.1f);
    engine::Node* blast = world.Only("FireBallBlast");
    ASSERT_NE(blast, nullptr);
    EXPECT_LT(glm::length(blast->Position() - last), 0.5f);  // at most a few steps further on
}

TEST(ProjectilePowers, ALevelBeyondTheLifeArrayLeavesTheObjectAlive) {
    SkillsWorld world;
    // Only levels 0 and 1 have a life here, so level 2 indexes past the array; no end may be
    // planned then, and the object is neither faded nor destroyed.
    world.Record("FireBall").lifeDuration = {SkillsWorld::kLife, SkillsWorld::kLife};
    world.SetLevel("FireBall", 2);
    world.character->ShootFireBall();
    engine::Ref<engine::Node> ball = world.Only("FireBall2");
    world.RunFor(3.0f);
    ASSERT_TRUE(ball);
    EXPECT_TRUE(ball->FindDeep("Glow")->GetComponent<engine::ParticleSystem>()->looping);
}

TEST(ProjectilePowers, AnObjectGoneBeforeItsEndIsSkipped) {
    SkillsWorld world;
    world.Record("FireBall").explodeInTheEndAtLevel = 0;
    world.character->ShootFireBall();
    // Removed at once, so the planned end finds no object; it must then make no blast either.
    engine::DestroyImmediate(world.Only("FireBall0"));
    world.RunFor(1.0f);
    EXPECT_TRUE(world.Spawned().empty());
}

// The end of life is the character's: a rebuilt character leaves its objects to the trash.
TEST(ProjectilePowers, ARebuiltCharacterLeavesItsObjectsBehind) {
    SkillsWorld world;
    world.character->ShootFireBall();
    engine::Ref<engine::Node> ball = world.Only("FireBall0");
    // Rebuilding drops the pending ends of life, so two seconds later the ball still has its
    // collider on, with neither fade nor blast.
    world.rig->InitCharacter();
    world.RunFor(2.0f);
    ASSERT_TRUE(ball);
    EXPECT_TRUE(ball->GetComponent<engine::SphereCollider>()->Enabled());
}

TEST(ProjectilePowers, ARecordWithoutTheLevelsObjectThrowsNothing) {
    SkillsWorld world;
    // Leaves the record with an object for level 0 only, so a throw at level 1 has nothing to
    // copy.
    world.Record("Tornado").fxPrefab.resize(1);
    world.SetLevel("Tornado", 1);
    engine::Log::Clear();
    world.character->ShootTornado();
    // A gap in one record must not stop another skill from working; once the records are cleared,
    // the two later throws make nothing.
    world.character->CallOperation("ShootFireBall");
    world.upgrades->skillsDatas.clear();
    world.character->ShootFireBall();
    world.character->InvokeShuriken();
    EXPECT_EQ(world.Spawned().size(), 1u);  // the one fire ball thrown while its record existed
    EXPECT_TRUE(engine::Log::Contains("\"Tornado\" has no skill object for level 1"));
}

}  // namespace
