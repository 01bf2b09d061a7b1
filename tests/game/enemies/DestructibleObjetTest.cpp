// Breakable props: which contacts break them, what a break does, and that a broken prop leaves.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Collision.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/menus/MenuGame.h"
#include "game/player/SkillInfos.h"
#include "tests/game/enemies/PropWorld.h"

namespace props {
namespace {

// One row of the contact rule: the prop's kind, who touches it, the state of the screen and the
// expected outcome. Each row is played as a trigger and as a collision, and both must agree.
struct ContactCase {
    const char* name;
    bool tntOnly;
    const char* tag;
    bool fromTnt;         // the toucher is a child of a TNT crate
    bool hostage;         // the prop is a hostage
    bool ultimate;        // the in-game screen's ultimate is active
    int spareHostage;     // 0 no SkillInfos, 1 notKillHostage on the toucher, 2 only on its parent
    bool breaks;
};

// GoogleTest finds this overload by argument type and prints the row's name in failures instead of
// its raw bytes.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

// Neighbouring rows differ by little, so each isolates one condition. An iron crate needs both the
// PlayerSkill tag and a TNT parent: the fireball row lacks the parent, the untagged row lacks the
// tag. The ultimate and the sparing flag change the outcome for hostages alone, which is why each
// is repeated on a plain crate.
const ContactCase kContacts[] = {
    {"PowerBreaksACrate", false, "PlayerSkill", false, false, false, 0, true},
    {"EnemyDoesNot", false, "Enemy", false, false, false, 0, false},
    {"FallingFragmentDoesNot", false, "Fract", false, false, false, 0, false},
    {"MutationDoesNot", false, "Mutation", false, false, false, 0, false},
    {"FireBallLeavesAnIronCrate", true, "PlayerSkill", false, false, false, 0, false},
    {"TntBlastBreaksAnIronCrate", true, "PlayerSkill", true, false, false, 0, true},
    {"UntaggedPartOfATntDoesNot", true, "Untagged", true, false, false, 0, false},
    {"PowerBreaksAHostage", false, "PlayerSkill", false, true, false, 0, true},
    {"UltimateSparesAHostage", false, "PlayerSkill", false, true, true, 0, false},
    {"UltimateStillBreaksACrate", false, "PlayerSkill", false, false, true, 0, true},
    {"SparingPowerSparesAHostage", false, "PlayerSkill", false, true, false, 1, false},
    {"SparingPowerStillBreaksACrate", false, "PlayerSkill", false, false, false, 1, true},
    {"SparingFlagOnlyOnTheParentDoesNotSpare", false, "PlayerSkill", false, true, false, 2, true},
};

class PropContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(PropContact, BreaksOnlyWhenTheRuleAllows) {
    const ContactCase& c = GetParam();
    for (bool collision : {false, true}) {
        SCOPED_TRACE(collision ? "collision" : "trigger");
        // A fresh world for each pass, since a prop broken as a trigger would still be broken when
        // the collision is tried.
        PropWorld world;
        kuji::DestructibleObjet* prop = world.Crate({0, 0, 4}, 3, c.tntOnly);
        if (c.hostage) prop->GetNode()->AddComponent(HostageType().Create());
        world.inGame->activeUltimate = c.ultimate;
        Node* holder = world.engine.GetScene().CreateNode("Holder");
        if (c.fromTnt) holder->AddComponent<kuji::TNT>()->unbreakable = true;
        // The sparing flag counts on the toucher itself but not on its parent, the opposite of the
        // TNT component, which is found on the parent. Case 2 guards that difference.
        if (c.spareHostage == 2) holder->AddComponent<kuji::SkillInfos>()->notKillHostage = true;
        // Placed 30 units up, far from the prop, so the handler called by hand below is the only
        // contact between them.
        Node* toucher = world.Power(c.tag, {0, 30, 0}, holder);
        if (c.spareHostage == 1) toucher->AddComponent<kuji::SkillInfos>()->notKillHostage = true;
        if (collision) {
            engine::Collision contact;
            contact.collider = PropWorld::ColliderOf(toucher);
            prop->OnCollisionEnter(contact);
        } else {
            prop->OnTriggerEnter(PropWorld::ColliderOf(toucher));
        }
        EXPECT_EQ(prop->broken, c.breaks);
        EXPECT_EQ(world.EffectsStartingWith("CrateBreak").size(), c.breaks ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, PropContact, ::testing::ValuesIn(kContacts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PropBreak, APowerFlyingIntoACrateBreaksItThroughPhysics) {
    PropWorld world;
    kuji::DestructibleObjet* prop = world.Crate({0, 0.5f, 4});
    world.Frames(1);
    Node* power = world.Power("PlayerSkill", {0, 0.5f, 8});
    world.Frames(2);
    // The power starts 4 units from the crate and must not touch it yet; otherwise the break below
    // would prove nothing about the move.
    EXPECT_FALSE(prop->broken);
    power->GetComponent<engine::Rigidbody>()->MovePosition({0, 0.5f, 4});
    world.Frames(3);
    EXPECT_TRUE(prop->broken);
}

TEST(PropBreak, TwoPowersInTheSameStepBreakItOnce) {
    PropWorld world;
    kuji::DestructibleObjet* prop = world.Crate({0, 0.5f, 4});
    Node* dropped = world.engine.GetScene().CreateNode("Lantern", prop->GetNode());
    // The lantern starts without a Rigidbody and the break gives it one, so a second break would
    // show as a second body as well as a second sound.
    prop->objectsToFall = {dropped};
    world.Frames(1);
    // The two powers stand 0.2 to either side of the crate's centre, so both overlap it from the
    // same physics step.
    world.Power("PlayerSkill", {0.2f, 0.5f, 4});
    world.Power("PlayerSkill", {-0.2f, 0.5f, 4});
    world.Frames(3);
    EXPECT_TRUE(prop->broken);
    EXPECT_EQ(world.EffectsStartingWith("CrateBreak").size(), 1u);
    EXPECT_EQ(dropped->GetComponents<engine::Rigidbody>().size(), 1u);
}

class PropBreakPieces : public ::testing::TestWithParam<bool> {};

// Everything a break does, for an ordinary crate and for one only a blast breaks.
TEST_P(PropBreakPieces, HidesTheBodyThrowsAThirdOfThePiecesAndGoesAfterTwoAndAHalfSeconds) {
    const bool tntOnly = GetParam();
    PropWorld world;
    // Pieces are kept at random, about one in three. With 60 of them some 20 are expected, and the
    // checks below accept 11 to 29, so chance rarely decides the result.
    constexpr int kPieces = 60;
    kuji::DestructibleObjet* prop = world.Crate({0, 0.5f, 4}, kPieces, tntOnly);
    Node* crate = prop->GetNode();
    Node* shown = world.engine.GetScene().CreateNode("Coins", crate);
    shown->SetActive(false);
    prop->objectsToActivate = {shown};
    Node* lantern = world.engine.GetScene().CreateNode("Lantern", crate);
    // Starts kinematic and without gravity, so the checks after the break show that both settings
    // were switched on an existing body.
    lantern->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    lantern->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    prop->objectsToFall = {lantern};
    auto* skin = crate->AddComponent<engine::SkinnedMeshRenderer>();
    prop->skinMeshs = {skin};
    auto* animator = crate->AddComponent<engine::Animator>();
    world.Frames(1);
    // Tells whether the crate still exists at the end, when the raw pointer may no longer be read.
    engine::Ref<Node> held = crate;

    // Break is called directly here, not through a contact, so the test sets the flag itself
    // first.
    prop->broken = true;
    prop->Break();
    EXPECT_FALSE(crate->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_FALSE(skin->Enabled());
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FALSE(crate->Find("Model")->ActiveSelf());
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_TRUE(crate->Child(0)->ActiveSelf());
    // Moved out of the crate, so the lantern is not removed together with it.
    EXPECT_EQ(lantern->Parent(), world.trash);
    EXPECT_TRUE(lantern->GetComponent<engine::Rigidbody>()->UseGravity());
    EXPECT_FALSE(lantern->GetComponent<engine::Rigidbody>()->IsKinematic());
    std::vector<flow::PlayedEffect> sounds = world.EffectsStartingWith("CrateBreak");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].channel, "CrateBreak");
    EXPECT_FLOAT_EQ(sounds[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(sounds[0].pitch, 1.0f);

    world.Frames(2);  // dropped pieces are gone at the end of the frame; kept ones take off
    Node* pieces = crate->Child(0);
    const int kept = static_cast<int>(pieces->ChildCount());
    EXPECT_GT(kept, kPieces / 6);
    EXPECT_LT(kept, kPieces / 2);
    for (size_t i = 0; i < pieces->ChildCount(); ++i) {
        Node* piece = pieces->Child(i);
        auto* hull = piece->GetComponent<engine::MeshCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_TRUE(hull->Convex());
        // The pieces of an iron crate are triggers, while those of an ordinary crate are solid.
        EXPECT_EQ(hull->IsTrigger(), tntOnly);
        auto* body = piece->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->UseGravity());
        // 300 up and at most 200 aside, as a force over one 0.02 s step of a unit mass.
        EXPECT_GT(body->Velocity().y, 5.0f);
        // 200 × 0.02 gives 4 units per second; the extra 0.05 absorbs rounding in the simulation.
        EXPECT_LE(std::abs(body->Velocity().x), 4.05f);
        EXPECT_LE(std::abs(body->Velocity().z), 4.05f);
    }
    // With the two frames above this stays short of 2.5 s, so the crate must still be there; the
    // next 0.2 s carries it past that moment.
    world.RunFor(2.3f);
    EXPECT_TRUE(held);
    world.RunFor(0.2f);
    EXPECT_FALSE(held);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PropBreakPieces, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "IronCrate" : "Crate"); });

// A crate whose every piece is dropped at once still leaves its stage, so the stage can clear.
TEST(PropBreak, ABrokenPropLeavesItsStageEvenWithNoPieceKept) {
    PropWorld world;
    // Kept for comparing addresses at the end and never dereferenced, as the map may have moved on
    // to another step by then.
    kuji::Step* running = world.game->map->runningStep.Get();
    while (world.stage->ChildCount() > 1) engine::DestroyImmediate(world.stage->Child(world.stage->ChildCount() - 1));
    // Created with 0 pieces under the stage, whose children were just cut down to one, so this
    // crate alone keeps the stage from clearing.
    kuji::DestructibleObjet* prop = world.Crate({0, 0.5f, 4}, 0, false, world.stage);
    world.Frames(1);
    prop->OnTriggerEnter(PropWorld::ColliderOf(world.Power("PlayerSkill", {0, 30, 0})));
    ASSERT_TRUE(prop->broken);
    world.RunFor(2.0f);
    // At 2.0 s the broken crate has not left yet, so the step must not have advanced. At 2.6 s it
    // is gone and the map goes from step 0 to 1.
    EXPECT_EQ(world.game->map->actualStep, 0);
    world.RunFor(0.6f);
    EXPECT_EQ(world.stage->ChildCount(), 1u);
    EXPECT_EQ(world.game->map->actualStep, 1);
    EXPECT_NE(world.game->map->runningStep.Get(), running);
}

}  // namespace
}  // namespace props
