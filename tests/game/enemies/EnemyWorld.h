#pragma once
// The flow's headless game with what enemies need on top: the content's layers, a map whose
// floor the navigation mesh is built from, the catalogue effects enemies create, and enemies
// built in code (body, fragments, armour, effects, mutated form) placed on a stage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "tests/game/flow/FlowWorld.h"

namespace enemies {

using engine::Node;
using engine::Vec3;
using flow::kFrame;
using flow::MapTemplate;
using kuji::AggroBehaviour;
using kuji::Enemy;
using SkillType = kuji::SkillInfos::SkillType;

// The parameters and states an enemy's animator needs; the clips are empty.
inline const char* kEnemyController = R"({
  "name": "TestEnemy",
  "parameters": [
    {"name": "Walk", "type": "bool"}, {"name": "Killing", "type": "trigger"},
    {"name": "Attacked", "type": "bool"}, {"name": "Bumped", "type": "trigger"},
    {"name": "Thanks", "type": "bool"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "loop": true, "transitions": [{"to": "Run", "conditions": [{"parameter": "Walk", "equals": true}]}]},
    {"name": "Run", "loop": true},
    {"name": "Killing"},
    {"name": "Bumped"}
  ],
  "anyState": [{"to": "Killing", "conditions": [{"parameter": "Killing"}]},
               {"to": "Bumped", "conditions": [{"parameter": "Bumped"}]}]
})";

struct EnemyOptions {
    bool navigation = true;  // navigation agent and its controller
    bool armored = false;
    float agentSpeed = 4.0f;
    float mass = 200.0f;
    bool suicideAtEnd = false;
};

class EnemyWorld : public flow::FlowWorld {
public:
    static constexpr float kFloorHalf = 15.0f;

    EnemyWorld() {
        engine::Layers::LoadContent(KUJI_CONTENT_DIR);
        controller_ = engine::AnimatorController::FromJson(nlohmann::json::parse(kEnemyController), "test controller");
        AddCatalogueEffects();
    }

    // A map with `stages` stages 10 units apart along z, each holding a crate so that it stays
    // uncleared, on a floor the navigation mesh is built from (unless `floor` is false).
    static void BuildMap(MapTemplate& level, int stages = 2, bool floor = true) {
        for (int k = 0; k < stages; ++k) {
            kuji::Step* step = level.AddStage({0, 0, 10.0f * k});
            step->GetNode()->AdoptChild(Node::CreateDetached("Crate"));
        }
        if (!floor) return;
        auto* surface = level.Root()->AddComponent<engine::NavMeshSurface>();
        surface->walkableLayer = "Ground";
        surface->obstacleLayers = {"Decors"};
        AddBox(*level.Root(), "Floor", {0, -0.5f, 0}, {2 * kFloorHalf, 1, 2 * kFloorHalf + 20}, "Ground");
    }

    static Node* AddBox(Node& parent, const std::string& name, const Vec3& center, const Vec3& size,
                        const char* layer) {
        Node* box = parent.AdoptChild(Node::CreateDetached(name));
        box->SetLayer(engine::Layers::NameToLayer(layer));
        box->SetLocalPosition(center);
        box->AddComponent<engine::BoxCollider>()->SetSize(size);
        return box;
    }

    // A map of two crated stages on a floor, played.
    kuji::Map* PlayFloorMap(bool floor = true) {
        BuildMap(level_, 2, floor);
        return Play(level_);
    }

    // An enemy standing at `position` (local to `parent`): its intact body under
    // "mixamorig:Hips", two hidden fragments under "Fracture", three paralysis effects, the charm
    // effect, the mutated form, and armour with its fragment when armoured. Not in the scene.
    std::unique_ptr<Node> MakeEnemy(const std::string& name, const Vec3& position, const EnemyOptions& options = {}) {
        auto root = Node::CreateDetached(name);
        root->SetLocalPosition(position);
        root->SetLayer(engine::Layers::NameToLayer("Enemy"));
        auto* enemy = root->AddComponent<Enemy>();
        auto* aggro = root->AddComponent<AggroBehaviour>();
        aggro->suicideAtEnd = options.suicideAtEnd;
        if (options.navigation) {
            root->AddComponent<engine::NavMeshAgent>()->speed = options.agentSpeed;
            root->AddComponent<kuji::AgentController>();
        }
        root->AddComponent<engine::Animator>()->SetController(controller_.get());
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetMass(options.mass);
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule->SetTrigger(true);
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.7f);
        capsule->SetCenter({0, 1.05f, 0});  // clear of the floor: a bumped body first leaves the ground

        Node* hips = Child(*root, "mixamorig:Hips", {0, 0.95f, 0});
        enemy->objectsToHide = {hips};
        Node* pieces = Child(*root, "Fracture", {0, 0, 0});
        for (int i = 0; i < 2; ++i) {
            Node* fragment = Child(*pieces, "Frag" + std::to_string(i), {i == 0 ? -0.2f : 0.2f, 1.0f, 0});
            fragment->AddComponent<engine::BoxCollider>()->SetSize(Vec3{0.3f});
            fragment->SetActive(false);
            enemy->objectsToShow.push_back(fragment);
        }
        for (int level = 0; level < 3; ++level)
            enemy->fxParalysis.push_back(Child(*root, "FxParalysis" + std::to_string(level), {0, 1, 0}));
        enemy->fxCharm = Hidden(Child(*root, "FxCharm", {0, 2.1f, 0}));
        enemy->Mutation = Hidden(Child(*root, "Mutation", {0, 0, 0}));
        if (options.armored) {
            enemy->isArmor = true;
            enemy->armor = {Hidden(Child(*hips, "Helmet", {0, 0.9f, 0}))};
            enemy->armorFrac = {Hidden(Child(*root, "HelmetFrag", {0, 1.85f, 0}))};
        }
        return root;
    }

    // Puts an enemy into the live scene under `parent` and lets it start.
    Enemy* Spawn(Node* parent, const std::string& name, const Vec3& position, const EnemyOptions& options = {}) {
        Node* placed = engine.GetScene().Adopt(MakeEnemy(name, position, options), parent);
        Frames(1);
        return placed->GetComponent<Enemy>();
    }
    Enemy* SpawnOnRunningStage(const std::string& name, const Vec3& position, const EnemyOptions& options = {}) {
        return Spawn(game->map->runningStep->GetNode(), name, position, options);
    }

    Node* Stage(int index) const { return game->map->GetNode()->Child(0)->Child(static_cast<size_t>(index)); }

    // Sound effects started since the last call whose channel starts with `prefix`.
    std::vector<flow::PlayedEffect> EffectsStartingWith(const std::string& prefix) {
        std::vector<flow::PlayedEffect> found;
        for (flow::PlayedEffect& effect : NewEffects())
            if (effect.channel.rfind(prefix, 0) == 0) found.push_back(effect);
        return found;
    }

    MapTemplate level_;

private:
    static Node* Child(Node& parent, const std::string& name, const Vec3& position) {
        Node* child = parent.AdoptChild(Node::CreateDetached(name));
        child->SetLocalPosition(position);
        return child;
    }
    static Node* Hidden(Node* node) {
        node->SetActive(false);
        return node;
    }

    void AddCatalogueEffects() {
        for (const char* name : {"Charm", "SmallBurn", "SmallIce", "SmallThunder"})
            catalogue->fxPrefab.push_back({name, Template(name)});
        catalogue->prefabs.push_back({"Skeleton", Template("Skeleton")});
    }
    Node* Template(const std::string& name) {
        templates_.push_back(Node::CreateDetached(name));
        return templates_.back().get();
    }

    std::unique_ptr<engine::AnimatorController> controller_;
    std::vector<std::unique_ptr<Node>> templates_;
};

}  // namespace enemies
