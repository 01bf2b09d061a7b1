// Explosive crates: what sets them off, what going off does, and that it happens once.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "tests/game/enemies/PropWorld.h"

namespace props {
namespace {

// One contact to try: the tag of the object that touches the charge, whether the charge is
// unbreakable, and whether it must go off.
struct DetonatorCase {
    const char* tag;
    bool unbreakable;
    bool explodes;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case as, for example,
// "Bumper unbreakable" instead of dumping the bytes of the struct.
void PrintTo(const DetonatorCase& c, std::ostream* os) { *os << c.tag << (c.unbreakable ? " unbreakable" : ""); }

// The first row holds the tags that set a charge off, the second tags that must not, and the third
// repeats the first on an unbreakable charge, so that the flag alone explains the different
// result.
const DetonatorCase kDetonators[] = {
    {"PlayerSkill", false, true}, {"Mutation", false, true},     {"Bumper", false, true},
    {"Enemy", false, false},      {"Fract", false, false},       {"Untagged", false, false},
    {"PlayerSkill", true, false}, {"Mutation", true, false},     {"Bumper", true, false},
};

class TntContact : public ::testing::TestWithParam<DetonatorCase> {};

TEST_P(TntContact, GoesOffOnPowersMutationsAndBumpersUnlessUnbreakable) {
    const DetonatorCase& c = GetParam();
    PropWorld world;
    kuji::TNT* charge = world.Charge({0, 0.5f, 4});
    charge->unbreakable = c.unbreakable;
    // The charge gets a frame of its own before anything touches it.
    world.Frames(1);
    // Placed exactly on the charge so that the two overlap from the start; the three frames after
    // it give the contact time to be reported.
    world.Power(c.tag, {0, 0.5f, 4});
    world.Frames(3);
    EXPECT_EQ(charge->boom, c.explodes);
}

INSTANTIATE_TEST_SUITE_P(Tags, TntContact, ::testing::ValuesIn(kDetonators));

// The smallest controller that can show the blast: it idles until the BOOM trigger, which leads to
// "Boom" from whichever state is playing.
inline const char* kChargeController = R"({
  "name": "TestCharge",
  "parameters": [{"name": "BOOM", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "loop": true}, {"name": "Boom"}],
  "anyState": [{"to": "Boom", "conditions": [{"parameter": "BOOM"}]}]
})";

TEST(Tnt, ExplodingPlaysItsBlastAnimationAndSoundsAndGoesHalfASecondLater) {
    PropWorld world;
    kuji::TNT* charge = world.Charge({0, 0.5f, 4});
    auto controller = engine::AnimatorController::FromJson(nlohmann::json::parse(kChargeController), "charge");
    auto* animator = charge->GetNode()->AddComponent<engine::Animator>();
    // The animator gets a plain pointer, so `controller` has to stay in scope while frames run.
    animator->SetController(controller.get());
    world.Frames(1);
    engine::Ref<Node> crate = charge->GetNode();
    // The charge's second sound plays on a channel named after its instance id, which keeps two
    // charges from sharing one. The key is built while the charge still exists.
    const std::string key = std::to_string(charge->InstanceId());

    charge->Explode();
    EXPECT_TRUE(charge->boom);
    std::vector<flow::PlayedEffect> sounds = world.EffectsStartingWith("Explosion");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].channel, "Explosion");  // the character's explosion cue
    EXPECT_EQ(sounds[1].channel, "Explosion" + key);
    EXPECT_FLOAT_EQ(sounds[1].volume, 1.0f);
    // The pitch varies from one blast to the next, so a range is checked and not a value.
    EXPECT_GE(sounds[1].pitch, 0.9f);
    EXPECT_LE(sounds[1].pitch, 1.1f);
    // The source sits on a child of the crate and is fully spatial, so the blast is heard from
    // where the crate stands.
    EXPECT_EQ(sounds[1].source->GetNode()->Parent(), crate.Get());
    EXPECT_FLOAT_EQ(sounds[1].source->maxDistance, 20.0f);
    EXPECT_FLOAT_EQ(sounds[1].source->spatialBlend, 1.0f);
    EXPECT_FALSE(sounds[1].source->loop);

    charge->Explode();  // a second call changes nothing
    // The query returns sounds started since the previous one, so an empty list means that the
    // second call played nothing.
    EXPECT_TRUE(world.EffectsStartingWith("Explosion").empty());
    world.Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Boom");
    // One frame plus 0.45 s is about 0.47 s, just short of the half second; the next 0.1 s brings
    // it to about 0.57 s, just past it.
    world.RunFor(0.45f);
    EXPECT_TRUE(crate);
    world.RunFor(0.1f);
    EXPECT_FALSE(crate);
}

// The kamikaze turkey and the bomber set charges off by a direct call: that works even on a
// charge no contact can set off, before its first frame, and by name.
TEST(Tnt, AnUnbreakableChargeStillGoesOffWhenCalled) {
    PropWorld world;
    kuji::TNT* charge = world.Charge({0, 0.5f, 4});
    charge->unbreakable = true;
    world.Frames(1);
    world.Power("PlayerSkill", {0, 0.5f, 4});
    world.Frames(3);
    // Shows first that contact does nothing here, so the explosion below can come only from the
    // call.
    ASSERT_FALSE(charge->boom);
    EXPECT_TRUE(charge->CallOperation("Explode"));
    EXPECT_TRUE(charge->boom);

    // No frame runs between creating this charge and exploding it, so Explode cannot count on
    // anything set up in a first frame. It stands 5 units away from the power left at the origin.
    kuji::TNT* fresh = world.Charge({5, 0.5f, 4});
    fresh->Explode();
    EXPECT_TRUE(fresh->boom);
}

TEST(Tnt, DeleteRemovesTheChargeAtTheEndOfTheFrame) {
    PropWorld world;
    kuji::TNT* charge = world.Charge({0, 0.5f, 4});
    world.Frames(1);
    engine::Ref<Node> crate = charge->GetNode();
    EXPECT_TRUE(charge->CallOperation("Delete"));
    // The node outlives the call itself, so code still running in the same frame can go on using
    // it.
    EXPECT_TRUE(crate);
    world.Frames(1);
    EXPECT_FALSE(crate);
}

}  // namespace
}  // namespace props
