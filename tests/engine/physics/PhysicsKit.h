#pragma once
// A real engine stepped one physics step per frame, with helpers that build bodies and colliders
// and a script that writes every contact call it receives into a journal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/core/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using engine::Collider;
using engine::Collision;
using engine::Node;
using engine::Rigidbody;
using engine::Vec3;

// Calls seen by ContactLog scripts: "label.TriggerEnter(otherNode)".
using Journal = std::vector<std::string>;

class ContactLog : public engine::Script {
public:
    Journal* journal = nullptr;
    std::string label;
    std::vector<Collision> collisions;  // copies of every collision call (contacts copied too)
    std::vector<std::vector<engine::ContactPoint>> contacts;
    // Runs after each call is written down, e.g. to destroy things from inside a handler.
    std::function<void(ContactLog&, const std::string& what, Collider* other)> react;

    void OnTriggerEnter(Collider* other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider* other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider* other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Keep(c, "CollisionEnter"); }
    void OnCollisionStay(const Collision& c) override { Keep(c, "CollisionStay"); }
    void OnCollisionExit(const Collision& c) override { Keep(c, "CollisionExit"); }

private:
    void Keep(const Collision& c, const char* what) {
        collisions.push_back(c);
        contacts.emplace_back(c.contacts, c.contacts + c.contactCount);
        Note(what, c.collider);
    }
    void Note(const std::string& what, Collider* other) {
        if (journal) journal->push_back(label + "." + what + "(" + other->GetNode()->Name() + ")");
        if (react) react(*this, what, other);
    }
};

// Entries of `journal` that contain `fragment`.
inline Journal Matching(const Journal& journal, const std::string& fragment) {
    Journal out;
    for (const auto& line : journal)
        if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
}

inline int Count(const Journal& journal, const std::string& fragment) {
    return static_cast<int>(Matching(journal, fragment).size());
}

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    PhysicsTest() {
        engine::Log::SetEcho(false);
    }

    engine::Scene& Scene() { return engine.GetScene(); }
    engine::PhysicsWorld& World() { return engine.GetSystem<engine::PhysicsWorld>(); }
    // One frame of one fixed step.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kStep);
    }

    Node* MakeNode(const std::string& name, const Vec3& position, Node* parent = nullptr) {
        Node* node = Scene().CreateNode(name, parent);
        node->SetPosition(position);
        return node;
    }
    engine::BoxCollider* AddBox(Node* node, const Vec3& size, bool trigger = false) {
        auto* box = node->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    engine::SphereCollider* AddSphere(Node* node, float radius, bool trigger = false) {
        auto* sphere = node->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetTrigger(trigger);
        return sphere;
    }
    Rigidbody* AddBody(Node* node, float mass = 1.0f, bool kinematic = false, bool gravity = true) {
        auto* body = node->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetKinematic(kinematic);
        body->SetUseGravity(gravity);
        return body;
    }
    ContactLog* AddLog(Node* node, const std::string& label) {
        auto log = std::make_unique<ContactLog>();
        log->journal = &journal;
        log->label = label;
        return static_cast<ContactLog*>(node->AddComponent(std::move(log)));
    }
    // A static 20 x 1 x 20 slab whose top is at y = 0.
    Node* Ground(const std::string& name = "ground") {
        Node* ground = MakeNode(name, {0, -0.5f, 0});
        AddBox(ground, {20, 1, 20});
        return ground;
    }

    Journal journal;  // outlives the engine and its scripts
    engine::Engine engine;
};

}  // namespace physics_test
