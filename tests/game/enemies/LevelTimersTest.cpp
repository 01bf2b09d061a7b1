// The placeholders, pickers and timers of the level data, and the resurrection tomb.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/SphereCollider.h"
#include "game/enemies/ActivateRandomElement.h"
#include "game/enemies/DeactivateCollider.h"
#include "game/enemies/DestroyTimer.h"
#include "game/enemies/EdoTomb.h"
#include "game/enemies/GenerateBox.h"
#include "game/enemies/GenerateEnemy.h"
#include "tests/game/enemies/PropWorld.h"

namespace props {
namespace {

// Checks components that act when their object wakes or after a delay: placeholders that swap
// themselves for a copy of a template, a picker that shows one of its elements, timers that switch
// off a collider or remove an object, and a tomb that releases a fighter. Most tests build the
// object inactive, fill in its fields and then activate it, so that the component wakes with its
// final settings. Delays are measured from the clock at activation or creation, with a few frames
// of tolerance.
struct GeneratedCase {
    const char* name;
    bool templateArmored;
    bool hasArmor;
    // A value of -1 keeps the template's own speed: 4 x 1.25 = 5. A positive value replaces it: 7
    // x 1.25 = 8.75.
    float agentSpeed;
    float expectedAgentSpeed;  // what the agent runs at once started (every enemy runs at x 1.25)
};

// GoogleTest picks this overload up by name and prints the case's name instead of its raw bytes.
void PrintTo(const GeneratedCase& c, std::ostream* os) { *os << c.name; }

// The first two rows make the placeholder disagree with its template about armour, in both
// directions; the last two agree on armour and change the speed.
const GeneratedCase kGenerated[] = {
    {"ArmourGivenToAPlainTemplate", false, true, -1.0f, 4.0f * 1.25f},
    {"ArmourTakenFromAnArmouredTemplate", true, false, -1.0f, 4.0f * 1.25f},
    {"OwnSpeed", false, false, 7.0f, 7.0f * 1.25f},
    {"ArmouredAndSlow", true, true, 1.5f, 1.5f * 1.25f},
};

class Generated : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(Generated, APlaceholderPutsTheEnemyInItsPlaceWithItsOwnArmourAndSpeed) {
    const GeneratedCase& c = GetParam();
    PropWorld world;
    enemies::EnemyOptions options;
    options.armored = c.templateArmored;
    // The template stays detached from the scene and is owned by this pointer, so it must live
    // until the placeholder has copied it.
    std::unique_ptr<Node> original = world.MakeEnemy("Goblin", {0, 0, 0}, options);
    // A scale of 3 differs from the placeholder's 1.2, so the scale check below can tell which of
    // the two the copy took.
    original->SetLocalScale(Vec3{3.0f});

    // Placeholders are woken with the level: build one under an inactive holder, then show it.
    Node* holder = world.engine.GetScene().CreateNode("Holder", world.stage);
    holder->SetActive(false);
    // The siblings on either side show whether the swap keeps child order and whether waking
    // carries on past the replaced child.
    Node* before = world.engine.GetScene().CreateNode("Before", holder);
    Node* placeholder = world.engine.GetScene().CreateNode("Placeholder", holder);
    Node* after = world.engine.GetScene().CreateNode("After", holder);
    placeholder->SetPosition({2, 0, 6});
    placeholder->SetEulerAngles({0, 90, 0});
    placeholder->SetLocalScale({1.2f, 1.2f, 1.2f});
    auto* generator = placeholder->AddComponent<kuji::GenerateEnemy>();
    generator->hasArmor = c.hasArmor;
    generator->agentSpeed = c.agentSpeed;
    generator->enemy = original.get();
    // Waking the holder wakes its children, and the swap happens inside this call: the checks
    // below run before any frame.
    holder->SetActive(true);

    // The count stays at three because the copy takes the slot while the placeholder moves under
    // the copy, switched off.
    ASSERT_EQ(holder->ChildCount(), 3u);
    Node* copy = holder->Child(1);  // in the placeholder's slot, between its siblings
    EXPECT_EQ(holder->Child(0), before);
    EXPECT_EQ(holder->Child(2), after);
    EXPECT_TRUE(after->ActiveInHierarchy());  // the siblings still woke up
    auto* enemy = copy->GetComponent<kuji::Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->isArmor, c.hasArmor);
    EXPECT_NEAR(glm::distance(copy->Position(), Vec3{2, 0, 6}), 0.0f, 0.5f);  // put on the mesh
    EXPECT_NEAR(copy->EulerAngles().y, 90.0f, 0.01f);
    EXPECT_EQ(copy->LocalScale(), Vec3{1.2f});
    EXPECT_EQ(placeholder->Parent(), copy);
    EXPECT_FALSE(placeholder->ActiveSelf());
    // The speed factor is applied when the copied enemy starts, which takes a frame; before that
    // the agent's speed is not the expected one.
    world.Frames(1);
    EXPECT_FLOAT_EQ(copy->GetComponent<engine::NavMeshAgent>()->speed, c.expectedAgentSpeed);
    // MakeEnemy fills the armour list just for an armoured template, so armor[0] would be out of
    // range in the other cases.
    if (c.templateArmored) { EXPECT_EQ(enemy->armor[0]->ActiveSelf(), c.hasArmor) << "armour shown only when worn"; }
}

INSTANTIATE_TEST_SUITE_P(Cases, Generated, ::testing::ValuesIn(kGenerated),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenerateBox, APlaceholderPutsThePropInItsPlaceAndGoes) {
    PropWorld world;
    Node* original = world.Template("Barrel");
    original->AddComponent<kuji::DestructibleObjet>();
    Node* placeholder = world.engine.GetScene().CreateNode("Placeholder");
    placeholder->SetActive(false);
    placeholder->SetPosition({-3, 0, 7});
    placeholder->SetEulerAngles({0, 45, 0});
    placeholder->SetLocalScale({2, 2, 2});
    placeholder->AddComponent<kuji::GenerateBox>()->template_ = original;
    // The reference reads as empty once its node is destroyed, so the check below does not touch a
    // dangling pointer.
    engine::Ref<Node> held = placeholder;
    placeholder->SetActive(true);
    world.Frames(1);
    EXPECT_FALSE(held);
    // The placeholder had no parent, so its copy is looked for among the scene's roots, as the
    // newest one.
    Node* copy = world.engine.GetScene().Roots().back();
    ASSERT_EQ(copy->Name(), "Barrel");
    EXPECT_NE(copy->GetComponent<kuji::DestructibleObjet>(), nullptr);
    EXPECT_NEAR(glm::distance(copy->Position(), Vec3{-3, 0, 7}), 0.0f, 1e-4f);
    EXPECT_NEAR(copy->EulerAngles().y, 45.0f, 0.01f);
    EXPECT_EQ(copy->LocalScale(), Vec3{2.0f});
}

// Builds a fresh picker for each draw, wakes it and tallies which element is shown. Each draw must
// show exactly one, so the counts add up to the number of draws.
std::vector<int> PickCounts(PropWorld& world, int elements, int draws) {
    std::vector<int> counts(static_cast<size_t>(elements), 0);
    for (int d = 0; d < draws; ++d) {
        Node* picker = world.engine.GetScene().CreateNode("Picker");
        picker->SetActive(false);
        auto* pick = picker->AddComponent<kuji::ActivateRandomElement>();
        for (int e = 0; e < elements; ++e) pick->elements.push_back(world.engine.GetScene().CreateNode("E", picker));
        picker->SetActive(true);
        int shown = 0;
        for (int e = 0; e < elements; ++e)
            if (pick->elements[static_cast<size_t>(e)]->ActiveSelf()) {
                ++counts[static_cast<size_t>(e)];
                ++shown;
            }
        EXPECT_EQ(shown, 1);
        // Removing the picker at once takes its elements with it, so hundreds of draws do not pile
        // up in the scene.
        engine::DestroyImmediate(picker);
    }
    return counts;
}

TEST(ActivateRandomElement, OneElementAlwaysShowsAndFourShowAboutOneTimeInFour) {
    PropWorld world;
    EXPECT_EQ(PickCounts(world, 1, 20), std::vector<int>{20});
    // 800 draws over four elements give 200 each on average, with a standard deviation of about
    // 12, so a margin of 45 rarely fails by chance.
    for (int count : PickCounts(world, 4, 800)) EXPECT_NEAR(count, 200, 45);
}

TEST(DeactivateCollider, SwitchesTheColliderOffItsDelayAfterEachTimeTheObjectShows) {
    PropWorld world;
    Node* blast = world.engine.GetScene().CreateNode("Blast");
    blast->SetActive(false);  // its fields are set before it is created, as content does
    auto* sphere = blast->AddComponent<engine::SphereCollider>();
    blast->AddComponent<kuji::DeactivateCollider>()->delay = 0.25f;
    blast->SetActive(true);
    const double shown = world.Now();
    double off = world.TimeWhen([&] { return !sphere->Enabled(); }, 1.0f);
    EXPECT_NEAR(off - shown, 0.25, 2 * kFrame);

    // Hiding the object and switching the collider back on sets up a second round. The 1 s wait is
    // four times the delay, so a timer left running would show.
    blast->SetActive(false);
    sphere->SetEnabled(true);
    world.RunFor(1.0f);
    EXPECT_TRUE(sphere->Enabled());  // nothing pending while hidden
    blast->SetActive(true);
    const double again = world.Now();
    off = world.TimeWhen([&] { return !sphere->Enabled(); }, 1.0f);
    EXPECT_NEAR(off - again, 0.25, 2 * kFrame);
}

TEST(DestroyTimer, RemovesItsObjectAfterItsTimer) {
    PropWorld world;
    Node* flash = world.engine.GetScene().CreateNode("Flash");
    flash->SetActive(false);
    // The timer is set while the object is inactive, before the component can wake and start
    // counting.
    flash->AddComponent<kuji::DestroyTimer>()->timer = 1.0f;
    flash->SetActive(true);
    engine::Ref<Node> held = flash;
    const double created = world.Now();
    double gone = world.TimeWhen([&] { return !held; }, 2.0f);
    EXPECT_NEAR(gone - created, 1.0, 2 * kFrame);
}

TEST(EdoTomb, TheUndeadFighterComesOutOneAndAHalfSecondsLaterFacingLikeTheNinja) {
    PropWorld world;
    enemies::EnemyOptions options;
    std::unique_ptr<Node> undead = world.MakeEnemy("EnemyEdoTensei", {0, 0, 0}, options);
    undead->GetComponent<kuji::AggroBehaviour>()->focus = kuji::AggroBehaviour::Focus::Enemies;
    // The catalogue entry carries the same name that the test later looks for in the trash.
    world.catalogue->prefabs.push_back({"EnemyEdoTensei", undead.get()});
    Node* ninja = world.CharacterNode();
    ninja->SetEulerAngles({0, 30, 0});
    // Five units ahead of the ninja and two below, so the tomb has to climb 2 units to reach the
    // ninja's height.
    const Vec3 spot = ninja->Position() + ninja->Forward() * 5.0f - Vec3{0, 2, 0};

    Node* tomb = world.engine.GetScene().CreateNode("Skill3", world.trash);
    tomb->SetPosition(spot);
    tomb->SetEulerAngles({0, 30, 0});
    tomb->AddComponent<kuji::EdoTomb>();
    engine::Ref<Node> held = tomb;
    const double created = world.Now();
    // At 1.05 s the climb is finished but the fighter is not due until 1.5 s, so both states can
    // be checked at once.
    world.RunFor(1.05f);
    EXPECT_NEAR(tomb->Position().y, ninja->Position().y, 1e-3f);  // risen to the ninja's height
    EXPECT_TRUE(world.TrashNamed("EnemyEdoTensei").empty());

    double released = world.TimeWhen([&] { return !world.TrashNamed("EnemyEdoTensei").empty(); }, 1.0f);
    EXPECT_NEAR(released - created, 1.5, 3 * kFrame);
    Node* fighter = world.TrashNamed("EnemyEdoTensei").front();
    // Facing is compared as the distance between two direction vectors, which avoids trouble with
    // angles that wrap round.
    EXPECT_NEAR(glm::distance(fighter->Forward(), ninja->Forward()), 0.0f, 1e-4f);
    EXPECT_TRUE(fighter->GetComponent<kuji::Enemy>()->isActive);
    // The tomb is checked one frame after the release, since it goes once the fighter is out.
    world.Frames(1);
    EXPECT_FALSE(held);
}

}  // namespace
}  // namespace props
