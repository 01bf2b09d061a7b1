// Pressure buttons and the spike traps they spring.
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/Btn.h"
#include "game/enemies/Spike.h"
#include "tests/game/enemies/PropWorld.h"

namespace props {
namespace {

// Builds a floor button wired to a two-spike trap in the headless prop world, then checks which
// touches press it, how its colours and height change, and how the spikes travel. A power entering
// the button's trigger box presses it, and the button's onInteract list then springs the trap and
// runs a debug method. Presses are counted from the log lines that this method leaves, so a test
// that counts them clears the shared log first. Waits are measured in game time, which moves on as
// frames are run.
struct ButtonWorld : PropWorld {
    kuji::Btn* button = nullptr;
    kuji::Spike* trap = nullptr;
    engine::MeshRenderer* cap = nullptr;
    Node* scaler = nullptr;

    explicit ButtonWorld(bool canReset, float resetTimer = 1.0f) {
        Node* trapNode = engine.GetScene().CreateNode("SpikeTrap");
        trapNode->SetPosition({0, 0, 8});
        for (int i = 0; i < 2; ++i) {
            Node* spike = engine.GetScene().CreateNode("Spike" + std::to_string(i), trapNode);
            // Local y -2 is the sunk position; the tests expect -1.25 when raised, a climb of
            // 0.75.
            spike->SetLocalPosition({static_cast<float>(i), -2.0f, 0});
            spike->AddComponent<engine::CapsuleCollider>()->SetTrigger(true);
        }
        engine.GetScene().CreateNode("Grate", trapNode);  // no capsule: not a spike
        trap = trapNode->AddComponent<kuji::Spike>();  // it finds its spikes when created

        Node* plate = engine.GetScene().CreateNode("FloorButton");
        plate->SetPosition({0, 0, 5});
        button = plate->AddComponent<kuji::Btn>();
        auto* trigger = plate->AddComponent<engine::BoxCollider>();
        trigger->SetSize({1.4f, 2.0f, 1.4f});
        trigger->SetTrigger(true);
        scaler = engine.GetScene().CreateNode("Scaler", plate);
        scaler->SetLocalScale({1, 1.8f, 1});
        cap = engine.GetScene().CreateNode("Cap", scaler)->AddComponent<engine::MeshRenderer>();
        // Main colour and glow both start red because the tests follow them separately: they turn
        // green at different speeds.
        cap->GetMaterial()->SetMainColor(engine::Color::red);
        cap->GetMaterial()->SetColor("_EmissionColor", engine::Color::red);
        button->btn = cap;
        button->scaler = scaler;
        button->canReset = canReset;
        button->resetTimer = resetTimer;
        // The names are a component type and one of its methods. The first entry springs the trap;
        // the second leaves the log line that Presses counts.
        button->onInteract = {{trapNode, "Spike", "Activate", {}}, {plate, "Btn", "Debugger", {}}};
        // One frame lets the new components start before a test touches them; NewEffects then
        // drops the sounds heard so far.
        Frames(1);
        NewEffects();
    }
    // A power sweeping over the button (and gone again).
    void Touch(const std::string& tag = "PlayerSkill") {
        // The trigger box reaches from y -1 to 1 around the plate, so a sphere of radius 0.5
        // centred at 0.8 overlaps it.
        Node* power = Power(tag, {0, 0.8f, 5});
        Frames(3);
        engine::DestroyImmediate(power);
        Frames(1);
    }
    engine::Color CapColor() { return cap->GetMaterial()->MainColor(); }
    engine::Color Glow() { return cap->GetMaterial()->GetColor("_EmissionColor"); }
    // Counts over the whole log, which outlives a single world.
    int Presses() const {
        int count = 0;
        for (const engine::Log::Line& line : engine::Log::Lines()) count += line.text == "BTN DEBUG";
        return count;
    }
};

bool Near(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST(FloorButton, OnlyAPowerPressesIt) {
    ButtonWorld world(false);
    engine::Log::Clear();
    // Each of these touches uses the same layer, shape and place as a real power, so the tag alone
    // makes the difference.
    for (const char* tag : {"Enemy", "Fract", "Untagged", "Bumper"}) world.Touch(tag);
    EXPECT_FALSE(world.button->activated);
    EXPECT_EQ(world.Presses(), 0);
    world.Touch();
    EXPECT_TRUE(world.button->activated);
    EXPECT_EQ(world.Presses(), 1);
}

TEST(FloorButton, WithoutResetItStaysGreenAndPressedForGood) {
    ButtonWorld world(false);
    engine::Log::Clear();
    world.Touch();
    std::vector<Node*> flashes = world.TrashNamed("BtnPressed");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_NEAR(flashes[0]->Position().y, 0.15f, 1e-4f);
    // Touch has already run four frames, so by now the 0.25 s glow change is over while the slower
    // cap colour is still blending.
    world.RunFor(0.2f);
    EXPECT_TRUE(Near(world.Glow(), engine::Color::green));  // the glow turns in 0.25 s
    EXPECT_FALSE(Near(world.CapColor(), engine::Color::green));
    world.RunFor(0.3f);
    EXPECT_TRUE(Near(world.CapColor(), engine::Color::green));
    // Four seconds is well past the default resetTimer of 1 s, which shows that the timer has no
    // effect when canReset is false.
    world.RunFor(4.0f);
    EXPECT_TRUE(world.button->activated);
    EXPECT_TRUE(Near(world.CapColor(), engine::Color::green));
    EXPECT_NEAR(world.scaler->LocalScale().y, 1.1f, 1e-3f);
    world.Touch();
    EXPECT_EQ(world.Presses(), 1);
}

TEST(FloorButton, AResettingButtonTurnsRedAfterItsTimerAndTakesANewPressOnceRaised) {
    ButtonWorld world(true, 1.0f);
    engine::Log::Clear();
    // The power is placed by hand rather than through Touch, so that the moment of the press can
    // be caught; later waits count from it.
    Node* power = world.Power("PlayerSkill", {0, 0.8f, 5});
    const double pressed = world.TimeWhen([&] { return world.button->activated; }, 1.0f);
    ASSERT_GT(pressed, 0.0);
    engine::DestroyImmediate(power);
    // Waiting until a set moment after the press keeps whole-frame rounding from adding up over
    // the steps. 0.98 is just short of the 1 s timer.
    world.RunFor(static_cast<float>(pressed + 0.98 - world.Now()));
    EXPECT_TRUE(Near(world.CapColor(), engine::Color::green));
    world.RunFor(0.6f);  // reddening over 0.5 s from the 1 s mark
    EXPECT_TRUE(Near(world.CapColor(), engine::Color::red));
    EXPECT_TRUE(Near(world.Glow(), engine::Color::red));
    EXPECT_TRUE(world.button->activated);  // still rising
    // A touch during the rise adds no press, because activated stays true until the button is
    // fully up.
    world.Touch();
    EXPECT_EQ(world.Presses(), 1);
    world.RunFor(static_cast<float>(pressed + 2.05 - world.Now()));
    EXPECT_FALSE(world.button->activated);
    EXPECT_NEAR(world.scaler->LocalScale().y, 1.8f, 1e-3f);
    world.Touch();
    EXPECT_TRUE(world.button->activated);
    EXPECT_EQ(world.Presses(), 2);
}

TEST(SpikeTrap, SpikesShootUpHoldASecondAndSinkBack) {
    ButtonWorld world(false);
    ASSERT_EQ(world.trap->_spikes.size(), 2u);
    Node* spike = world.trap->_spikes[0].Get();
    const double start = world.Now();
    world.trap->Activate();
    // The rise is over by 0.26 s. The later checks find the spike still up at 1.2 s, sinking at
    // 1.5 s and down by 2.3 s.
    world.RunFor(0.26f);
    EXPECT_NEAR(spike->LocalPosition().y, -1.25f, 1e-3f);
    world.RunFor(static_cast<float>(start + 1.2 - world.Now()));
    EXPECT_NEAR(spike->LocalPosition().y, -1.25f, 1e-3f);  // held up for a second after the rise
    world.RunFor(static_cast<float>(start + 1.5 - world.Now()));
    EXPECT_LT(spike->LocalPosition().y, -1.3f);
    world.RunFor(static_cast<float>(start + 2.3 - world.Now()));
    EXPECT_NEAR(spike->LocalPosition().y, -2.0f, 1e-3f);
    EXPECT_NEAR(world.trap->_spikes[1]->LocalPosition().y, -2.0f, 1e-3f);
}

// Covers the whole chain from touch through onInteract to the trap, and reads the second spike
// where the test above mostly follows the first.
TEST(SpikeTrap, APressedButtonSpringsTheTrap) {
    ButtonWorld world(false);
    world.Touch();
    world.RunFor(0.3f);
    EXPECT_NEAR(world.trap->_spikes[1]->LocalPosition().y, -1.25f, 1e-3f);
}

}  // namespace
}  // namespace props
