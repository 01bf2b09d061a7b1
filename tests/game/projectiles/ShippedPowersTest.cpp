// The shipped powers in the shipped scene: every throwing power, at every level, spawns harmful
// objects that can fade (they have a collider to switch off) and ends them as its record says.
#include <gtest/gtest.h>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/player/UpgradesManager.h"
#include "game/services/AdsManager.h"
#include "tests/game/ShippedScene.h"

namespace {

// The operation is the name handed to CallOperation, while the skill is the key for the level and
// the record; the two differ, as in InvokeShuriken and Shurikens.
struct Power {
    const char* operation;
    engine::OperationArg arg;
    const char* skill;
};

// GoogleTest finds this overload by argument lookup and uses it to show the parameter in its
// output, instead of dumping the bytes of the struct.
void PrintTo(const Power& power, std::ostream* os) {
    *os << power.operation;
}

// Each row becomes a test of its own, named after its operation, so operations must stay unique
// and use only letters, digits or underscores.
const Power kPowers[] = {
    {"ShootFireBall", {}, "FireBall"},     {"ShootTornado", {}, "Tornado"},
    {"ShootPistolBall", 1, "Pistols"},     {"ShootLaserBall", {}, "Laser"},
    {"ShootBallRaiton", {}, "BallRaiton"}, {"ShootKatanaSlash", 20.0f, "Katana"},
    {"ShootKunai", {}, "KunaiRain"},       {"InvokeExplosionBall", {}, "ShootingBalls"},
    {"InvokeShuriken", {}, "Shurikens"},   {"ShootBumper", 0.0f, "LineBumper"},
    {"ShootBubble", {}, "BubbleBlast"},    {"ShootBlackHole", {}, "BlackHole"},
};

// GoogleTest builds a new fixture for each row, so every power starts with its own engine and
// scene; the three levels of one power share them.
class ShippedPowers : public ::testing::TestWithParam<Power> {
protected:
    void SetUp() override {
        testkit::LoadShippedScene(engine, 11);
        auto& resources = engine.GetSystem<engine::Resources>();
        // A fatal failure in SetUp keeps the test body from running, so the body can rely on the
        // character being there.
        ASSERT_TRUE(resources.Errors().empty()) << resources.Errors().front().ToString();
        engine.RunFor(0.5f);  // Home: the character is built
        character = kuji::VDBehaviour::player()->GetCharacter();
        ASSERT_NE(character, nullptr);
        trash = kuji::VDBehaviour::game()->trash.Get();
    }

    // An enemy-layer wall across the middle of the view, for the black hole to land on. The rig
    // moves on through the map's stages, so the wall follows the view.
    void AimTarget() {
        engine::Camera* camera = kuji::VDBehaviour::cam()->vdCamera.Get();
        ASSERT_NE(camera, nullptr);
        engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
        // The previous level's wall goes first, so two aim walls never stand in the view together.
        // The Ref tests false on the first call, when there is none yet.
        if (wall) engine::DestroyImmediate(wall.Get());
        wall = engine.GetScene().CreateNode("AimWall");
        wall->SetPosition(ray.GetPoint(12.0f));
        // Turning the wall along the ray sets its 20 by 20 face square to the view, with the thin
        // 0.2 side as its depth.
        wall->SetForward(ray.direction);
        wall->SetLayer(engine::Layers::NameToLayer("Enemy"));
        wall->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 20.0f, 0.2f});
        engine.RunFor(0.05f);
    }

    engine::Engine engine;
    engine::Ref<engine::Node> wall;
    kuji::Character* character = nullptr;
    engine::Node* trash = nullptr;
};

// For each level: set it, place the aim wall, throw, collect what appeared, wait out the recorded
// lifetime, then check that everything is gone and no error was logged.
TEST_P(ShippedPowers, EveryLevelThrowsHarmfulObjectsThatEndAsTheirRecordSays) {
    const Power& power = GetParam();
    const kuji::SkillDatas& record = kuji::VDBehaviour::upgradesManager()->GetDatas(power.skill);
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        if (std::string(power.skill) == "Laser" && level < 2) continue;  // no laser ball below level 2
        kuji::VDBehaviour::dataManager()->SetSkillLevel(power.skill, level);
        AimTarget();
        engine::Log::Clear();
        // New children are taken to be appended at the end, so those from this index on belong to
        // this throw.
        size_t before = trash->ChildCount();
        ASSERT_TRUE(character->CallOperation(power.operation, power.arg));
        // Held as Refs because the objects are destroyed during the run below; a Ref then tests
        // false, where a raw pointer would dangle.
        std::vector<engine::Ref<engine::Node>> thrown;
        for (size_t i = before; i < trash->ChildCount(); ++i) thrown.emplace_back(trash->Child(i));
        // The name looked up is the skill followed by the level, for instance KunaiRain0 at level
        // 0.
        if (engine::Node* rider =
                character->GetNode()->FindDeep(std::string(power.skill) + std::to_string(level)))
            thrown.emplace_back(rider);  // the kunai rain rides with the character
        ASSERT_FALSE(thrown.empty());
        for (auto& object : thrown) {
            SCOPED_TRACE(object->Name());
            EXPECT_NE(object->GetComponentInChildren<engine::Collider>(), nullptr) << "nothing to switch off";
            bool spawner = std::string(power.skill) == "KunaiRain";  // its knives carry the hurt
            if (!spawner) {
                EXPECT_NE(object->GetComponentInChildren<kuji::SkillInfos>(), nullptr);
            }
        }
        // The extra second is slack past the recorded lifetime: a record of 3 seconds gives a wait
        // of 4. A record with no entry for this level makes at() throw.
        engine.RunFor(record.lifeDuration.at(static_cast<size_t>(level)) + 1.0f);
        for (auto& object : thrown) EXPECT_FALSE(object) << "still there after its end of life";
        for (const auto& line : engine::Log::Lines())
            EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
        // Clears leftovers before the next level. Destroying a child shifts the others down, so
        // the index must stay at 0: i-- passes 0 and wraps the unsigned value, and ++i brings it
        // back to 0. The loop ends once ChildCount() is 0, which relies on DestroyImmediate
        // removing the child at once.
        for (size_t i = 0; i < trash->ChildCount(); ++i) engine::DestroyImmediate(trash->Child(i--));
    }
}

INSTANTIATE_TEST_SUITE_P(Powers, ShippedPowers, ::testing::ValuesIn(kPowers),
                         [](const auto& info) { return std::string(info.param.operation); });

}  // namespace
