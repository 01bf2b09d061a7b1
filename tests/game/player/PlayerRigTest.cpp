// The rig: drags, the jump lock, the turn towards an enemy off screen, the flame, and the summons
// (stand-ins take the summons' calls).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/PositionConstraint.h"
#include "game/bonuses/AnimalBehaviour.h"
#include "game/bonuses/MonkeyBehaviour.h"
#include "game/bonuses/Moskito.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

using player::kFrame;
using player::PlayerWorld;

// ---- stand-ins for the summons' behaviours: they record what the rig asks of them ----

struct Call {
    std::string who;
    std::string operation;
};
// Shared by all TestMonkey instances, in the order the calls were made. It outlives a single test,
// so MonkeyGang empties it in SetUp.
std::vector<Call> gCalls;

class TestMonkey : public kuji::MonkeyBehaviour {
public:
    engine::Ref<engine::Node> spot;
    void Awake() override { kuji::VDBehaviour::Awake(); }
    void Update() override {}
    void Init(engine::Node* target) override {
        spot = target;
        gCalls.push_back({GetNode()->Name(), "Init"});
    }
    void Launch() override { gCalls.push_back({GetNode()->Name(), "Launch"}); }
    void Shoot() override { gCalls.push_back({GetNode()->Name(), "Shoot"}); }
};

// Keeps the value passed to Init, which is how the summons test reads the side each animal was
// given.
class TestAnimal : public kuji::AnimalBehaviour {
public:
    float direction = 0.0f;
    void Awake() override { kuji::VDBehaviour::Awake(); }
    void Update() override {}
    void Init(float value) override { direction = value; }
};

// Counts the requests for a new destination. _forward and _up are inherited and not touched here,
// so the test reads them as they were set from outside.
class TestMoskito : public kuji::Moskito {
public:
    int destinations = 0;
    void Awake() override { kuji::VDBehaviour::Awake(); }
    void FixedUpdate() override {}
    void ChangeDestination() override { ++destinations; }
};

// The base is declared with each registration because the rig knows the shipped behaviours, not
// these test classes.
KUJI_REGISTER_COMPONENT(TestMonkey) { type.Base<kuji::MonkeyBehaviour>(); }
KUJI_REGISTER_COMPONENT(TestAnimal) { type.Base<kuji::AnimalBehaviour>(); }
KUJI_REGISTER_COMPONENT(TestMoskito) { type.Base<kuji::Moskito>(); }

// The node belongs to the caller. The catalogue is handed only a raw pointer to it, so the result
// must be kept for as long as summons are made from it.
template <class Behaviour>
std::unique_ptr<engine::Node> SummonTemplate(const std::string& name) {
    auto root = engine::Node::CreateDetached(name);
    root->AddComponent<Behaviour>();
    return root;
}

// ---- drags ----

class Drag {
public:
    // The press gets a frame of its own, so that the game sees the drag begin before the first
    // move arrives.
    explicit Drag(PlayerWorld& world, engine::Vec2 at = {100, 900}) : world_(world), at_(at) {
        engine::Input::InjectPointerDown(at_);
        world_.Frames(1);
    }
    // Moves by `step` pixels each frame for `frames` frames.
    void Move(engine::Vec2 step, int frames) {
        // One move per frame, as a real finger would give; the total is step times frames, so {0,
        // 10} for 40 frames makes 400 pixels.
        for (int i = 0; i < frames; ++i) {
            at_ += step;
            engine::Input::InjectPointerMove(at_);
            world_.Frames(1);
        }
    }
    void Release() {
        engine::Input::InjectPointerUp(at_);
        world_.Frames(1);
    }

private:
    PlayerWorld& world_;
    engine::Vec2 at_;
};

// Brings an angle of -360 or more into the range from 0 up to 360: 400 gives 760, which leaves 40,
// and -90 gives 270.
float Near360(float angle) { return std::fmod(angle + 360.0f, 360.0f); }

TEST(PlayerDrag, TiltStopsFortyDegreesUpAndDownTurnIsFree) {
    PlayerWorld world;
    world.PlayLevel();
    engine::Node* model = world.Hero()->GetNode();
    Drag drag(world);
    drag.Move({0, 10}, 40);  // 400 pixels up: 80 degrees asked, 40 given
    // Tilting up counts downwards from 360, so 40 degrees up reads as 320.
    EXPECT_NEAR(model->LocalEulerAngles().x, 320.0f, 0.01f);
    // At 0.2 degree a screen pixel this asks for 160 degrees, more than the 80 between the two
    // stops, so it must end at the lower one.
    drag.Move({0, -10}, 80);  // 800 pixels down
    EXPECT_NEAR(model->LocalEulerAngles().x, 40.0f, 0.01f);
    drag.Release();
    // 0.1 degree per reference pixel: 400 screen pixels at half scale turn 80 degrees right, and
    // five such drags go round more than once.
    for (int turn = 1; turn <= 5; ++turn) {
        Drag sideways(world);
        sideways.Move({10, 0}, 40);
        sideways.Release();
        // The fifth drag brings the sum to 400 degrees, which has to read as 40.
        EXPECT_NEAR(model->LocalEulerAngles().y, Near360(80.0f * turn), 0.05f) << "drag " << turn;
    }
    EXPECT_NEAR(model->LocalEulerAngles().x, 40.0f, 0.01f);
    // Half a degree is added before wrapping so that a tiny negative roll does not read as almost
    // 360: -0.001 becomes 0.499, well within the tolerance.
    EXPECT_NEAR(Near360(model->LocalEulerAngles().z + 0.5f), 0.5f, 0.01f);
}

TEST(PlayerDrag, ADragBegunAtHomeDoesNotTurnUntilANewOneBegins) {
    PlayerWorld world;
    world.Load(world.level_);
    engine::Node* model = world.Hero()->GetNode();
    Drag early(world);
    early.Move({5, 0}, 5);
    world.game->setState(kuji::Game::States::Playing);
    world.Frames(1);
    // 100 more pixels while Playing, which would turn about 20 degrees if the old press counted.
    // The fresh drag below covers the same distance and does turn.
    early.Move({5, 0}, 20);
    EXPECT_NEAR(Near360(model->LocalEulerAngles().y), 0.0f, 1e-3f);
    early.Release();

    Drag fresh(world);
    fresh.Move({5, 0}, 20);
    EXPECT_GT(model->LocalEulerAngles().y, 5.0f);
    fresh.Release();
}

TEST(PlayerDrag, AJumpLocksTheTurnForItsDurationOnly) {
    PlayerWorld world;
    world.PlayLevel();
    engine::Node* model = world.Hero()->GetNode();
    Drag drag(world);
    drag.Move({2, 0}, 5);
    // Locks the turn for one second in the middle of a drag. The angle is read after the call, so
    // the few degrees turned before it do not matter.
    world.rig->SetControl(false, 1.0f);
    const float before = model->LocalEulerAngles().y;
    drag.Move({2, 0}, 50);  // about 0.83 s of dragging, all inside the lock
    EXPECT_FLOAT_EQ(model->LocalEulerAngles().y, before);
    EXPECT_FALSE(world.rig->IsControllable());
    // 70 frames since the lock make about 1.17 s, so roughly the last ten move the character: 20
    // pixels, or about 4 degrees, well over the 1 asked for below.
    drag.Move({2, 0}, 20);  // the same drag, past the lock
    EXPECT_TRUE(world.rig->IsControllable());
    EXPECT_GT(model->LocalEulerAngles().y, before + 1.0f);
    drag.Release();
}

// ---- aim, flame, rebuilt character ----

TEST(PlayerAim, TurnsOnlyTowardsAnEnemyOffScreen) {
    PlayerWorld world;
    world.PlayLevel();
    engine::Node* model = world.Hero()->GetNode();
    world.rig->AimNextEnemy();  // the guard stands in front
    world.RunFor(1.2f);
    EXPECT_NEAR(Near360(model->EulerAngles().y), 0.0f, 1e-3f);

    // Facing backwards puts the guard out of view, and the frame that follows lets the scene take
    // up the new angle before the aim is asked for.
    model->SetLocalEulerAngles({0, 180, 0});
    world.Frames(1);
    world.rig->AimNextEnemy();
    world.RunFor(1.1f);
    engine::Node* guard = world.game->map->GetAllEnemiesOnStep().front()->GetNode();
    // The aim goes to a point 0.75 above the guard's origin. A dot product over 0.999 means the
    // character faces it to within about 2.6 degrees.
    engine::Vec3 wanted = glm::normalize(guard->Position() + engine::Vec3(0, 0.75f, 0) - model->Position());
    EXPECT_GT(glm::dot(model->Forward(), wanted), 0.999f);
}

TEST(PlayerAim, KillTweenLeavesTheCharacterWhereItIs) {
    PlayerWorld world;
    world.PlayLevel();
    engine::Node* model = world.Hero()->GetNode();
    model->SetLocalEulerAngles({0, 180, 0});
    world.Frames(1);
    world.rig->AimNextEnemy();
    world.RunFor(0.3f);
    world.rig->KillTween();
    const engine::Quat stopped = model->Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. Below 0.9999
    // the character has turned by more than about 1.6 degrees, so KillTween did interrupt a turn
    // under way.
    EXPECT_LT(std::fabs(glm::dot(stopped, engine::math::Euler(0, 180, 0))), 0.9999f);  // it had started
    world.RunFor(1.0f);
    EXPECT_GT(std::fabs(glm::dot(model->Rotation(), stopped)), 0.99999f);
}

TEST(PlayerRig, FlameStaysUnderTheCharacter) {
    PlayerWorld world;
    engine::Node* flame = world.engine.GetScene().CreateNode("FlammeUlti", world.rig->GetNode());
    world.rig->FlammeUlti = flame;
    world.PlayLevel();
    world.Hero()->GetNode()->SetLocalPosition({1, 2, 3});
    world.Frames(1);
    // Compared exactly, so the expected height is written as the same float subtraction, 2 -
    // 1.012, and not as a rounded 0.988.
    EXPECT_EQ(flame->LocalPosition(), engine::Vec3(1, 2.0f - 1.012f, 3));
}

TEST(PlayerRig, ANewCharacterIsSetUpAndKeepsTheMonkeySpotsFollowing) {
    PlayerWorld world;
    engine::Node* spots = world.engine.GetScene().CreateNode("MonkeySpots", world.rig->GetNode());
    spots->SetActive(false);
    auto* follow = spots->AddComponent<engine::PositionConstraint>();
    // The source starts with no transform and an unusual weight: the rig has to fill in the first
    // and leave the second as it was.
    follow->AddSource({nullptr, 0.7f});
    world.rig->monkeySpots = spots;
    world.rig->monkeySpotsConstraint = follow;
    world.PlayLevel();
    // The first pass checks the character that PlayLevel set up, the second the one after another
    // InitCharacter. The model is fetched anew in each pass because a pointer kept from the first
    // may no longer be the rig's character.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        if (rebuild) world.rig->InitCharacter();
        engine::Node* model = world.Hero()->GetNode();
        EXPECT_EQ(follow->GetSource(0).sourceTransform.Get(), model);
        EXPECT_FLOAT_EQ(follow->GetSource(0).weight, 0.7f);
        EXPECT_TRUE(spots->ActiveSelf());
        EXPECT_EQ(world.cam->vdCamera.Get(), model->GetComponentInChildren<engine::Camera>());
        // Its creation step: the animator of its own node, the shock wave shrunk away, the
        // placeholders hidden while the experiment is off.
        kuji::Character* hero = world.Hero();
        EXPECT_EQ(hero->animator.Get(), model->GetComponent<engine::Animator>());
        EXPECT_FALSE(hero->ultimateBump->ActiveSelf());
        EXPECT_EQ(hero->ultimateBump->LocalScale(), engine::Vec3(0.0f));
        EXPECT_FALSE(hero->placeHolder->ActiveSelf());
    }
}

// The rig's and the character's operations answer by name, as content and the companion tests call them.
TEST(PlayerRig, OperationsCalledByNameAreRegistered) {
    PlayerWorld world;
    world.PlayLevel();
    for (const char* operation : {"SetSigns", "RefreshMonkeys", "CreateMonkeyGang", "ActivateMonkeys", "CreateMoskito",
                                  "CreateDog", "CreateBear", "CreateTurkey", "AimNextEnemy", "KillTween",
                                  "ResetActionSkill", "InitCharacter", "Lose"})
        EXPECT_TRUE(world.rig->HasOperation(operation)) << operation;
    for (const char* operation :
         {"ActionHand", "ShakeHands", "PlaySkill", "Fail", "ResetActionSkill", "SpeedUp", "EndSpeedUp"})
        EXPECT_TRUE(world.Hero() ? world.Hero()->HasOperation(operation) : false) << operation;
}

// ---- summons ----

class MonkeyGang : public ::testing::Test {
protected:
    // The spots and the monkey template are in place before PlayLevel, so the level starts with
    // the rig already complete. The three spots stand side by side at x = -1, 0 and 1.
    void SetUp() override {
        gCalls.clear();
        spots = world.engine.GetScene().CreateNode("MonkeySpots", world.rig->GetNode());
        for (int i = 0; i < 3; ++i)
            world.engine.GetScene().CreateNode("Spot" + std::to_string(i), spots)->SetLocalPosition({i - 1.0f, 0, 1});
        world.rig->monkeySpots = spots;
        world.catalogue->prefabs.push_back({"Monkey", monkey.get()});
        world.PlayLevel();
    }
    std::vector<std::string> CallsOf(const std::string& operation) {
        std::vector<std::string> who;
        for (const Call& call : gCalls)
            if (call.operation == operation) who.push_back(call.who);
        return who;
    }
    // Relies on the trash holding nothing but the gang, in the order of the spots.
    TestMonkey* Monkey(int i) { return world.trash->Child(static_cast<size_t>(i))->GetComponent<TestMonkey>(); }

    PlayerWorld world;
    engine::Node* spots = nullptr;
    std::unique_ptr<engine::Node> monkey = SummonTemplate<TestMonkey>("Monkey");
    const std::vector<std::string> kAll{"Monkey", "Monkey", "Monkey"};
};

TEST_F(MonkeyGang, LaunchesCirclesShootsAndRepeats) {
    world.rig->CreateMonkeyGang();
    ASSERT_EQ(world.trash->ChildCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Monkey(i)->spot.Get(), spots->Child(static_cast<size_t>(i)));
        EXPECT_EQ(Monkey(i)->GetNode()->Position(), spots->Child(static_cast<size_t>(i))->Position());
    }
    EXPECT_EQ(CallsOf("Init"), kAll);
    EXPECT_EQ(CallsOf("Launch"), kAll);
    EXPECT_TRUE(CallsOf("Shoot").empty());
    // The times bracket each event by 0.1 s: the shots fall between 1.9 and 2.1 s, after a half
    // turn of the spots, and the next launch between 2.9 and 3.1 s. One cycle is thus about two
    // seconds of circling and one of waiting.
    world.RunFor(1.9f);
    EXPECT_TRUE(CallsOf("Shoot").empty());
    world.RunFor(0.2f);
    EXPECT_EQ(CallsOf("Shoot"), kAll);
    EXPECT_NEAR(spots->LocalEulerAngles().y, 180.0f, 0.01f);
    world.RunFor(0.8f);
    EXPECT_EQ(CallsOf("Launch").size(), 3u);
    world.RunFor(0.2f);
    EXPECT_EQ(CallsOf("Launch").size(), 6u);

    // Makes the three monkeys shoot at once, without waiting for the turn to end: 3 shots become
    // 6.
    world.rig->RefreshMonkeys();
    EXPECT_EQ(CallsOf("Shoot").size(), 6u);
}

TEST_F(MonkeyGang, ALostMonkeyEndsTheCycle) {
    world.rig->CreateMonkeyGang();
    world.RunFor(1.0f);  // half way through the first turn
    engine::Destroy(Monkey(1)->GetNode());
    // Drops the calls made at creation, so that the counts below cover only what follows the loss.
    gCalls.clear();
    world.RunFor(10.0f);
    // The turn ends with the first monkey's shot; the next turn stops after its launch.
    EXPECT_EQ(CallsOf("Shoot"), std::vector<std::string>{"Monkey"});
    EXPECT_EQ(CallsOf("Launch"), std::vector<std::string>{"Monkey"});
    EXPECT_EQ(gCalls.size(), 2u);
    world.rig->RefreshMonkeys();
    // Two monkeys are left, yet only one shot is added: the round stops at the gap, and the third
    // monkey is not reached.
    EXPECT_EQ(CallsOf("Shoot").size(), 2u);
}

TEST(PlayerSummons, WithoutTheirTemplatesNothingIsSummonedAndTheLogSaysSo) {
    PlayerWorld world;
    world.PlayLevel();
    // Emptied after the level has started, so a name found below was logged by the calls in this
    // test.
    engine::Log::Clear();
    world.rig->RefreshMonkeys();  // no gang: nothing happens
    world.rig->CreateDog();
    world.rig->CreateMoskito();
    world.rig->CreateMonkeyGang();
    EXPECT_EQ(world.trash->ChildCount(), 0u);
    for (const char* name : {"\"Dog\"", "\"Moskito\"", "\"Monkey\""}) EXPECT_TRUE(engine::Log::Contains(name)) << name;
}

TEST(PlayerSummons, AnimalsGetTheirSideAndTheMosquitoItsFlight) {
    PlayerWorld world;
    auto dog = SummonTemplate<TestAnimal>("Dog");
    auto bear = SummonTemplate<TestAnimal>("Bear");
    auto turkey = SummonTemplate<TestAnimal>("Turkey");
    auto moskito = SummonTemplate<TestMoskito>("Moskito");
    dog->SetLocalPosition({-3, 0, 2});
    // The templates are held by unique_ptr, which cannot be copied into the list, so the loop goes
    // over their addresses.
    for (auto* entry : {&dog, &bear, &turkey, &moskito})
        world.catalogue->prefabs.push_back({(*entry)->Name(), entry->get()});
    world.PlayLevel();
    world.rig->CreateDog();
    world.rig->CreateBear();
    world.rig->CreateTurkey();
    ASSERT_EQ(world.trash->ChildCount(), 3u);
    // Children stand in the order they were created: dog, bear, turkey. The dog is the one sent
    // the other way, and it keeps the position of its template.
    EXPECT_EQ(world.trash->Child(0)->GetComponent<TestAnimal>()->direction, -1);
    EXPECT_EQ(world.trash->Child(0)->LocalPosition(), engine::Vec3(-3, 0, 2));
    EXPECT_EQ(world.trash->Child(1)->GetComponent<TestAnimal>()->direction, 1);
    EXPECT_EQ(world.trash->Child(2)->GetComponent<TestAnimal>()->direction, 1);

    engine::Node* model = world.Hero()->GetNode();
    model->SetLocalEulerAngles({0, 90, 0});
    // The distances may differ from one mosquito to the next, so twenty are made and each is held
    // to a range. The character is turned by 90 degrees first, so a start along a fixed world axis
    // would not pass.
    for (int i = 0; i < 20; ++i) world.rig->CreateMoskito();
    // Starts at 3 to pass over the dog, the bear and the turkey, which have no TestMoskito.
    for (size_t i = 3; i < world.trash->ChildCount(); ++i) {
        auto* flight = world.trash->Child(i)->GetComponent<TestMoskito>();
        EXPECT_EQ(flight->GetNode()->Position(), model->Position() + model->Forward() * 12.0f + engine::Vec3(0, 4, 0));
        EXPECT_GE(flight->_forward, 12);
        EXPECT_LE(flight->_forward, 24);
        EXPECT_GE(flight->_up, 4);
        EXPECT_LE(flight->_up, 6);
        EXPECT_EQ(flight->destinations, 1);
    }
}

}  // namespace
