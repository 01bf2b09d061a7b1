#pragma once
// The enemies' world (a floored map with a navigation mesh, enemies built in code) with a
// character ready for the area powers: a casting hand, boost effects, the shock-wave object, an
// animator, the bug swarm's record, and small catalogue templates named as the code asks for them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/SkillDatas.h"
#include "game/player/UpgradesManager.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace summons {

using engine::Node;
using engine::Vec3;
using flow::kFrame;

inline ::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class SummonsWorld : public enemies::EnemyWorld {
public:
    static constexpr float kSwarmLife = 3.0f;

    SummonsWorld() {
        Frames(1);  // Home: the rig builds its character
        PrepareCharacter();
        panel = Hidden(engine.GetScene().CreateNode("iPanelUltimate", inGame->GetNode()));
        inGame->iPanelUltimate = panel;

        for (const char* name : {"InvokeBugQueen", "UltimateBugsPack", "SwordsPack"})
            catalogue->skills.push_back({name, Template(name)});
        for (const char* name : {"SuperFireWave", "FireWave"}) catalogue->prefabs.push_back({name, Template(name)});
        for (const char* name : {"fxFear", "PuffEffect", "CoinEffect"})
            catalogue->fxPrefab.push_back({name, Template(name)});
        AddSwarmRecord();
    }

    // Every load goes through Home, where the rig builds its character anew.
    kuji::Map* PlayFloorMap(bool floor = true) {
        kuji::Map* map = EnemyWorld::PlayFloorMap(floor);
        PrepareCharacter();
        return map;
    }

    void PrepareCharacter() {
        character = rig->GetCharacter();
        Node* self = character->GetNode();
        engine::Scene& scene = engine.GetScene();
        hand = scene.CreateNode("ShootingPos", self);
        hand->SetLocalPosition({0.3f, 1.2f, 0.8f});
        character->shootingPos = hand;
        character->fxBoostR = Hidden(scene.CreateNode("FxBoostR", self));
        character->fxBoostL = Hidden(scene.CreateNode("FxBoostL", self));
        Node* bump = Hidden(scene.CreateNode("UltimateBump", self));
        bump->SetLocalScale(Vec3{0.0f});
        character->ultimateBump = bump;
        if (!character->animator) character->animator = self->AddComponent<engine::Animator>();
    }

    // The swarm's objects "InvokeBugs0..2", each with the small trigger a fade switches off.
    void AddSwarmRecord() {
        kuji::SkillsDictionary entry;
        entry.name = "InvokeBugs";
        for (int level = 0; level < 3; ++level) {
            Node* swarm = Template("InvokeBugs" + std::to_string(level));
            if (!swarm->GetComponent<engine::SphereCollider>()) swarm->AddComponent<engine::SphereCollider>()->SetTrigger(true);
            entry.element.fxPrefab.emplace_back(swarm);
            entry.element.lifeDuration.push_back(kSwarmLife);
            entry.element.prices.push_back(0);
        }
        kuji::VDBehaviour::upgradesManager()->skillsDatas.push_back(std::move(entry));
    }

    // One empty template per name, kept by the world.
    Node* Template(const std::string& name) {
        auto found = templates_.find(name);
        if (found != templates_.end()) return found->second.get();
        templates_[name] = Node::CreateDetached(name);
        return templates_[name].get();
    }

    void SetLevel(const std::string& skill, int level) { data->SetSkillLevel(skill, level); }
    void Call(const char* operation) { ASSERT_TRUE(character->CallOperation(operation)) << operation; }

    // The children of `parent` whose name starts with `prefix`.
    static std::vector<Node*> ChildrenNamed(const Node& parent, const std::string& prefix) {
        std::vector<Node*> found;
        for (size_t i = 0; i < parent.ChildCount(); ++i)
            if (parent.Child(i)->Name().rfind(prefix, 0) == 0) found.push_back(parent.Child(i));
        return found;
    }
    Node* MapNode() const { return game->map->GetNode(); }
    Node* Self() const { return character->GetNode(); }

    static Node* Hidden(Node* node) {
        node->SetActive(false);
        return node;
    }

    kuji::Character* character = nullptr;
    Node* hand = nullptr;
    Node* panel = nullptr;

private:
    std::map<std::string, std::unique_ptr<Node>> templates_;
};

}  // namespace summons
