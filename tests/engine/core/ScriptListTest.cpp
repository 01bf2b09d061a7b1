/*
 * Checks the scene's kept script list against a fresh walk of the tree, and checks which scripts
 * one update pass reaches. The first test makes seeded random changes to the tree and compares the
 * two orders as it goes. The second changes the tree from inside an Update and reads the order
 * from the names the scripts record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"

namespace {

using engine::Engine;
using engine::Node;
using engine::Script;

struct Counted : Script {
    // Scripts without a list stay silent, which keeps the mover out of the expected names below.
    std::vector<std::string>* calls = nullptr;
    void Update() override {
        if (calls) calls->push_back(GetNode()->Name());
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
};

// What a whole-tree walk finds: the order the kept list must match.
std::vector<Script*> WalkOrder(engine::Scene& scene) {
    std::vector<Script*> out;
    scene.World().Visit([&out](Node& node) {
        for (size_t i = 0; i < node.ComponentCount(); ++i)
            if (Script* script = node.ComponentAt(i)->AsScript()) out.push_back(script);
        return true;
    });
    return out;
}

std::vector<Script*> KeptOrder(engine::Scene& scene) {
    std::vector<Script*> out;
    for (Script* script : scene.ScriptsInTreeOrder())
        if (script) out.push_back(script);
    return out;
}

TEST(ScriptList, KeepsTreeOrderThroughSpawnsDespawnsAndMoves) {
    Engine engine;
    engine::Scene& scene = engine.GetScene();
    std::mt19937 random(7);
    std::vector<engine::Ref<Node>> nodes;
    auto pick = [&]() -> Node* {
        // Destroyed nodes leave empty references in the vector, so a draw can miss. After eight
        // misses the result is null, which the loop turns into a spawn or a move to the root.
        for (int tries = 0; tries < 8 && !nodes.empty(); ++tries)
            if (Node* node = nodes[random() % nodes.size()].Get()) return node;
        return nullptr;
    };
    for (int round = 0; round < 300; ++round) {
        int action = static_cast<int>(random() % 10);
        Node* some = pick();
        if (action < 4 || !some) {  // spawn, at the root or under a node, with one or two scripts
            // Actions 1 and 3 spawn under the picked node, 0 and 2 at the root; 0 also gives the
            // node a second script.
            Node* node = scene.CreateNode("n" + std::to_string(round), action % 2 ? some : nullptr);
            node->AddComponent<Counted>();
            if (action == 0) node->AddComponent<Counted>();
            nodes.emplace_back(node);
        } else if (action < 6) {
            engine::DestroyImmediate(some);
        } else if (action < 8) {
            Node* parent = pick();
            some->SetParent(parent && !parent->IsChildOf(some) ? parent : nullptr);
        } else if (action == 8) {
            some->SetSiblingIndex(static_cast<int>(random() % 4));
        } else {
            some->AddComponent<Counted>();
        }
        // Checking every third round lets several changes pile up between reads of the kept list.
        if (round % 3 == 0) {
            ASSERT_EQ(KeptOrder(scene), WalkOrder(scene)) << "after round " << round;
        }
    }
    EXPECT_EQ(KeptOrder(scene), WalkOrder(scene));
}

TEST(ScriptList, APassReachesScriptsMovedDuringItAndNotThoseCreatedDuringIt) {
    Engine engine;
    engine::Scene& scene = engine.GetScene();
    std::vector<std::string> calls;
    Node* mover = scene.CreateNode("mover");
    Node* moved = scene.CreateNode("moved");
    Node* holder = scene.CreateNode("holder");
    auto* first = mover->AddComponent<Counted>();
    moved->AddComponent<Counted>()->calls = &calls;
    holder->AddComponent<Counted>()->calls = &calls;
    engine.Step(0.01f);
    calls.clear();

    // The mover is the first root, so its hook runs before the other two have been updated.
    first->onUpdate = [&]() {
        moved->SetParent(holder);  // now after the holder in tree order
        scene.CreateNode("spawned")->AddComponent<Counted>()->calls = &calls;
        // Last in the hook, because the assignment destroys the running lambda and its captures;
        // it also makes the change happen once.
        first->onUpdate = nullptr;
    };
    engine.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "holder"}));  // the order the pass began with
    calls.clear();
    engine.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"holder", "moved", "spawned"}));
}

}  // namespace
