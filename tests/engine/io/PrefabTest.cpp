/*
 * Loads prefab content and checks the node trees that come out: field values, variants layered on
 * their bases, nested instances, and where references end up. References are compared by pointer,
 * because one that resolved to an equal-looking node in another tree would still be wrong.
 * Templates come from the fixture's Resources and stay asleep outside the scene. Two tests then
 * instantiate a template in the engine's scene, to see which references move to the copy and which
 * stay on the asset.
 */
#include <gtest/gtest.h>

#include "tests/engine/io/IoTestSupport.h"

namespace {

using engine::Node;
using iotest::BossHealth;
using iotest::Health;
using iotest::Mover;
using iotest::Probe;
using iotest::ProbeJournal;
using iotest::ResourcesFixture;

using PrefabTest = ResourcesFixture;

// Gives null when either the node or its Health is missing, so a caller must know that the path
// exists before reading hp.
Health* HealthAt(const Node* root, const char* path) {
    Node* node = root->Find(path);
    return node ? node->GetComponent<Health>() : nullptr;
}

TEST_F(PrefabTest, NodeFieldsComponentsAndInFileReferences) {
    const Node* goblin = resources.Load<Node>("Units/Goblin");
    ASSERT_NE(goblin, nullptr);
    EXPECT_TRUE(resources.Errors().empty());
    EXPECT_EQ(goblin->Name(), "Goblin");
    EXPECT_EQ(goblin->Tag(), "Enemy");
    EXPECT_EQ(goblin->Layer(), 8);
    Node* head = goblin->Find("Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->LocalPosition(), engine::Vec3(0, 0.5f, 0));
    EXPECT_NEAR(goblin->Find("Sword")->LocalEulerAngles().y, 90.0f, 1e-3f);

    auto* mover = goblin->GetComponent<Mover>();
    EXPECT_EQ(mover->speed, 2.5f);
    EXPECT_EQ(mover->target.Get(), head);
    EXPECT_EQ(mover->partner.Get(), mover);  // {"ref": ""} is the root; a component ref picks the type
    auto* sword = goblin->Find("Sword")->GetComponent<Mover>();
    EXPECT_FALSE(sword->Enabled());
    EXPECT_EQ(sword->partner.Get(), mover);
    EXPECT_EQ(goblin->GetComponent<BossHealth>()->hp, 10);
    EXPECT_FALSE(mover->Awoken());  // templates never wake up
}

TEST_F(PrefabTest, EveryFieldTypeReadsFromContent) {
    const Node* map = resources.Load<Node>("Maps/Map0");
    ASSERT_NE(map, nullptr);
    // The streamed message is evaluated only when the expectation fails, so Errors()[0] is not
    // touched while the list is empty.
    EXPECT_TRUE(resources.Errors().empty()) << resources.Errors()[0].ToString();
    auto* mover = map->GetComponent<Mover>();
    EXPECT_EQ(mover->element, iotest::Element::Ice);
    EXPECT_EQ(mover->tint, (engine::Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(mover->offset, engine::Vec3(1, 2, 3));
    // The field is a quaternion, and converting it back to degrees rounds, hence the tolerance.
    EXPECT_NEAR(engine::math::EulerAngles(mover->turn).y, 90.0f, 1e-3f);
    EXPECT_EQ(mover->steps, (std::vector<float>{0.5f, 1, 2}));
    EXPECT_EQ(mover->tuning.damage, 7.0f);
    EXPECT_EQ(mover->tuning.level, 2);
    ASSERT_EQ(mover->waypoints.size(), 2u);
    EXPECT_EQ(mover->waypoints[1].Get(), map->Find("Points/B"));
}

// Goblin <- GoblinBoss (variant) <- GoblinKing (variant of the variant).
TEST_F(PrefabTest, VariantsApplyOverridesOnTopOfTheirBase) {
    const Node* base = resources.Load<Node>("Units/Goblin");
    const Node* boss = resources.Load<Node>("Units/GoblinBoss");
    const Node* king = resources.Load<Node>("Units/GoblinKing");
    ASSERT_TRUE(base && boss && king);
    // Errors() covers only the last call, here the king's, so the accumulated list is needed to
    // vouch for all three loads.
    EXPECT_TRUE(resources.AllErrors().empty());

    // Reading down a column shows what each level changes or inherits: headHp goes 3, 30, 99,
    // while speed goes 2.5, 4, 4. The sword is inactive on the boss and active again on the king,
    // so a later override can undo an earlier one.
    struct Row {
        const Node* prefab;
        const char* name;
        const char* label;
        float speed;
        int rootHp, armour, headHp;
        bool swordActive, swordEnabled;
        size_t children;
    } rows[] = {
        {base, "Goblin", "goblin", 2.5f, 10, 0, 3, true, false, 2},
        {boss, "GoblinBoss", "boss", 4.0f, 50, 2, 30, false, false, 3},
        {king, "King", "boss", 4.0f, 50, 2, 99, true, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.prefab->Name(), row.name);
        auto* mover = row.prefab->GetComponent<Mover>();
        EXPECT_EQ(mover->label, row.label);
        EXPECT_EQ(mover->speed, row.speed);
        EXPECT_EQ(row.prefab->GetComponent<BossHealth>()->hp, row.rootHp);  // override through the base type
        EXPECT_EQ(row.prefab->GetComponent<BossHealth>()->armour, row.armour);
        EXPECT_EQ(HealthAt(row.prefab, "Body/Head")->hp, row.headHp);
        EXPECT_EQ(row.prefab->Find("Sword")->ActiveSelf(), row.swordActive);
        EXPECT_EQ(row.prefab->Find("Sword")->GetComponent<Mover>()->Enabled(), row.swordEnabled);
        EXPECT_EQ(row.prefab->ChildCount(), row.children);
        // Each template's references point into its own tree.
        EXPECT_EQ(mover->target.Get(), row.prefab->Find("Body/Head"));
        EXPECT_EQ(mover->partner.Get(), mover);
    }
    // Added parts: the boss's probe and crown, kept and retouched by the king.
    EXPECT_EQ(boss->GetComponent<Probe>()->other.Get(), boss->Find("Body/Head"));
    EXPECT_EQ(boss->GetComponent<Probe>()->mover.Get(), boss->GetComponent<Mover>());
    EXPECT_EQ(boss->LocalScale(), engine::Vec3(2));
    EXPECT_EQ(boss->Find("Crown")->Tag(), "Untagged");
    EXPECT_EQ(king->Find("Crown")->Tag(), "Gold");
    EXPECT_EQ(king->Find("Crown")->LocalPosition(), engine::Vec3(0, 3, 0));
    // The goblin has no crown, so the king's sword points at a node that the boss level added.
    EXPECT_EQ(king->Find("Sword")->GetComponent<Mover>()->target.Get(), king->Find("Crown"));
    EXPECT_EQ(king->GetComponent<Probe>()->other.Get(), king->Find("Body/Head"));
    // The bases are untouched by their variants.
    EXPECT_EQ(HealthAt(base, "Body/Head")->hp, 3);
    EXPECT_EQ(boss->Find("Sword")->GetComponent<Mover>()->target.Get(), nullptr);
}

TEST_F(PrefabTest, ReferencesThroughNestedInstancesAndToAssets) {
    const Node* map = resources.Load<Node>("Maps/Map0");
    ASSERT_NE(map, nullptr);
    auto* mover = map->GetComponent<Mover>();
    const Node* goblin1 = map->Find("Enemies/Goblin1");
    const Node* boss = map->Find("Enemies/Boss");
    ASSERT_TRUE(goblin1 && boss);
    EXPECT_EQ(goblin1->LocalPosition(), engine::Vec3(1, 0, 0));
    EXPECT_EQ(boss->LocalScale(), engine::Vec3(2));  // the variant's own root field survives nesting
    // The reference reaches into a nested instance, so it must land on Goblin1's own head and not
    // on the head of the Units/Goblin template.
    EXPECT_EQ(mover->target.Get(), goblin1->Find("Body/Head"));
    // An override in the map points the boss at a node outside the boss.
    EXPECT_EQ(boss->GetComponent<Mover>()->partner.Get(), goblin1->GetComponent<Mover>());
    EXPECT_EQ(boss->GetComponent<Mover>()->target.Get(), boss->Find("Body/Head"));
    // Asset references are the loaded assets themselves.
    EXPECT_EQ(mover->spawn.Get(), resources.Load<Node>("Units/Goblin"));
    EXPECT_EQ(mover->table.Get(), resources.Load<engine::JsonAsset>("Data/FireBall"));
}

TEST_F(PrefabTest, InstantiateRedirectsInternalReferencesAndKeepsAssetOnes) {
    const Node* map = resources.Load<Node>("Maps/Map0");
    ASSERT_NE(map, nullptr);
    // The copy wakes up before Instantiate returns: Awoken and the journal are checked below
    // without any engine update in between.
    Node* copy = engine.GetScene().Instantiate(*map);
    auto* mover = copy->GetComponent<Mover>();
    EXPECT_EQ(mover->target.Get(), copy->Find("Enemies/Goblin1/Body/Head"));
    EXPECT_EQ(mover->waypoints[0].Get(), copy->Find("Points/A"));
    Node* boss = copy->Find("Enemies/Boss");
    // This reference crosses from one nested prefab to another, but both lie inside the copied
    // map. What counts for redirecting is the root being copied, not the prefab a node came from.
    EXPECT_EQ(boss->GetComponent<Mover>()->partner.Get(),
              copy->Find("Enemies/Goblin1")->GetComponent<Mover>());
    EXPECT_EQ(boss->GetComponent<Probe>()->other.Get(), boss->Find("Body/Head"));
    EXPECT_EQ(mover->spawn.Get(), resources.Load<Node>("Units/Goblin"));
    EXPECT_EQ(mover->table.Get(), resources.Load<engine::JsonAsset>("Data/FireBall"));
    EXPECT_TRUE(mover->Awoken());
    // The probe's references were redirected before it woke, since a template's head would have
    // added "(not in scene)". The single entry also shows that loading the template woke no probe.
    EXPECT_EQ(ProbeJournal(), (std::vector<std::string>{"bossProbe: other=Head mover=boss"}));
    // The template stays as it was.
    EXPECT_EQ(map->GetComponent<Mover>()->target.Get(), map->Find("Enemies/Goblin1/Body/Head"));
    EXPECT_FALSE(map->GetComponent<Mover>()->Awoken());
}

TEST_F(PrefabTest, APrefabReferringToItselfLoadsOnce) {
    const Node* cloner = resources.Load<Node>("Units/Cloner");
    ASSERT_NE(cloner, nullptr);
    EXPECT_TRUE(resources.Errors().empty());
    // The file names itself as its spawn, and the reference must come back to this same node
    // instead of starting another load.
    EXPECT_EQ(cloner->GetComponent<Mover>()->spawn.Get(), cloner);
}

// A component reference to a prefab asset takes that component on the prefab's root.
// Needs the core reference reader to look on the root (see the notes to the lead).
TEST_F(PrefabTest, ComponentReferenceToAPrefabAssetPicksTheRootComponent) {
    const Node* spawner = resources.Load<Node>("Units/Spawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_TRUE(resources.Errors().empty()) << resources.Errors()[0].ToString();
    // Asking for a component type gives the one on the prefab's root, which is the object that the
    // spawner's reference has to reach.
    Mover* goblin = resources.Load<Mover>("Units/Goblin");
    EXPECT_EQ(spawner->GetComponent<Mover>()->partner.Get(), goblin);
    Node* copy = engine.GetScene().Instantiate(*spawner);
    EXPECT_EQ(copy->GetComponent<Mover>()->partner.Get(), goblin);  // asset references are kept
}

}  // namespace
