/*
 * Prepares everything a companion test needs before the first summoning: the constructor builds
 * detached template nodes, keeps ownership of them and registers plain pointers in the catalogue.
 * Tests then ask the rig for a companion by operation name, and the result turns up as a child of
 * the trash node, where Summon and InTrash look for it. Monkeys also need spots assigned to the
 * rig before the gang is created. Positions are checked against the ninja's own axes, so the
 * expected places stay right wherever it stands or faces.
 */
#pragma once
// The enemies' world (a floored map of two crated stages, enemies built in code) with small
// companion templates in the catalogue under the names the rig asks for, and the monkeys' spots.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/bonuses/AnimalBehaviour.h"
#include "game/bonuses/KamikazeTurkey.h"
#include "game/bonuses/MonkeyBehaviour.h"
#include "game/bonuses/MonkeyDart.h"
#include "game/enemies/TNT.h"
#include "game/player/SkillInfos.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace companions {

using engine::Node;
using engine::Vec3;
using flow::kFrame;

// Compares the straight-line distance, not each axis, so an error of 0.008 on two axes (about
// 0.011 in all) already exceeds the default tolerance of 0.01. On failure it prints both points.
inline ::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-2f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class CompanionsWorld : public enemies::EnemyWorld {
public:
    // The templates go into the catalogue before any test body runs, because the rig looks
    // companions up there by name.
    CompanionsWorld() {
        Frames(1);  // Home
        Animal("Dog", kuji::Animals::Dog, false);
        Animal("Bear", kuji::Animals::Bear, false);
        Animal("Turkey", kuji::Animals::Turkey, true);
        Monkey();
        Dart();
        catalogue->fxPrefab.push_back({"PuffEffect", Template("PuffEffect")});
    }

    // The ninja's side spot: `side` × 3 to its right and 2 ahead.
    Vec3 BesideNinja(float side) const {
        // With the ninja at the origin, facing +z with +x on its right, side -1 gives (-3, 0, 2)
        // and side 1 gives (3, 0, 2).
        Node* ninja = CharacterNode();
        return ninja->Position() + ninja->Right() * (3.0f * side) + ninja->Forward() * 2.0f;
    }

    // Summons one animal through the rig, as the bonus delivery does.
    kuji::AnimalBehaviour* Summon(const char* operation) {
        EXPECT_TRUE(rig->CallOperation(operation)) << operation;
        // The last child carrying an AnimalBehaviour is taken as the newest, which relies on new
        // companions being added at the end of the trash. The result is null when there is none.
        kuji::AnimalBehaviour* newest = nullptr;
        for (size_t i = 0; i < trash->ChildCount(); ++i)
            if (auto* animal = trash->Child(i)->GetComponent<kuji::AnimalBehaviour>()) newest = animal;
        return newest;
    }

    // Matches the start of the name, so "Monkey" also finds "MonkeyProjectile"; callers that want
    // only the monkeys must check the component as well. Nodes already being destroyed are left
    // out, so the counts reflect what remains.
    std::vector<Node*> InTrash(const std::string& prefix) const {
        std::vector<Node*> found;
        for (size_t i = 0; i < trash->ChildCount(); ++i)
            if (trash->Child(i)->Name().rfind(prefix, 0) == 0 && !trash->Child(i)->IsDestroying())
                found.push_back(trash->Child(i));
        return found;
    }

    // `count` spots around the ninja under the rig's monkeySpots.
    Node* MonkeySpots(int count) {
        Node* spots = engine.GetScene().CreateNode("MonkeySpots");
        for (int k = 0; k < count; ++k) {
            Node* spot = engine.GetScene().CreateNode("Spot" + std::to_string(k), spots);
            // The spots run from left to right 1.6 apart: for three of them x is -1.6, 0 and 1.6.
            spot->SetLocalPosition({-1.6f + 1.6f * k, 0.5f, 0.6f});
        }
        rig->monkeySpots = spots;
        return spots;
    }

    // Returns the existing template when the name is already known, so repeated calls share one
    // node. The map keeps ownership; callers get a borrowed pointer.
    Node* Template(const std::string& name) {
        auto found = templates_.find(name);
        if (found != templates_.end()) return found->second.get();
        templates_[name] = Node::CreateDetached(name);
        return templates_[name].get();
    }

private:
    void Animal(const std::string& name, kuji::Animals kind, bool kamikaze) {
        Node* root = Template(name);
        kuji::AnimalBehaviour* behaviour = kamikaze ? root->AddComponent<kuji::KamikazeTurkey>()
                                                    : root->AddComponent<kuji::AnimalBehaviour>();
        behaviour->animal = kind;
        auto* box = root->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({0.8f, 1.0f, 1.0f});
        if (kamikaze) {
            // The turkey carries its TNT on a child node, which is why the tests look for it with
            // GetComponentInChildren.
            Node* charge = root->AdoptChild(Node::CreateDetached("Charge"));
            charge->AddComponent<kuji::TNT>()->unbreakable = true;
        }
        catalogue->prefabs.push_back({name, root});
    }

    void Monkey() {
        Node* root = Template("Monkey");
        root->AddComponent<engine::NavMeshAgent>()->speed = 3.0f;
        auto* monkey = root->AddComponent<kuji::MonkeyBehaviour>();
        Node* muzzle = root->AdoptChild(Node::CreateDetached("Muzzle"));
        muzzle->SetLocalPosition({0, 1.0f, 0.5f});
        // The dart's starting point is this child, one unit up and half a unit ahead of the
        // monkey's origin.
        monkey->sarbacane = muzzle;
        catalogue->prefabs.push_back({"Monkey", root});
    }

    void Dart() {
        Node* root = Template("MonkeyProjectile");
        root->SetTag("PlayerSkill");
        auto* body = root->AddComponent<engine::Rigidbody>();
        // Without gravity the dart keeps a straight line, so its velocity a few frames later can
        // still be compared with the aim.
        body->SetUseGravity(false);
        body->SetMass(1.0f);
        auto* sphere = root->AddComponent<engine::SphereCollider>();
        sphere->SetTrigger(true);
        sphere->SetRadius(0.1f);
        root->AddComponent<kuji::SkillInfos>();
        root->AddComponent<kuji::MonkeyDart>();
        catalogue->prefabs.push_back({"MonkeyProjectile", root});
    }

    // Owns the template nodes for as long as the world lives. The catalogue holds only raw
    // pointers to them, so an entry must not be erased while the catalogue can still be used.
    std::map<std::string, std::unique_ptr<Node>> templates_;
};

}  // namespace companions
