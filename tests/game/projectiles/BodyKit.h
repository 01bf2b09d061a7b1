#pragma once
// Small physical props for the skill objects to meet: still ground, free or kinematic bodies,
// and bare enemies that a hit breaks at once.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/Enemy.h"

namespace skills {

struct BodyKit {
    static engine::Node* Create(const std::string& name, const engine::Vec3& position, engine::Node* parent = nullptr) {
        engine::Node* node = engine::Engine::Current().GetScene().CreateNode(name, parent);
        node->SetPosition(position);
        return node;
    }

    // A static slab whose top is at `height`.
    static engine::Node* Ground(float height = 0.0f, const std::string& layer = "Ground") {
        engine::Node* ground = Create("Ground", {0.0f, height - 0.5f, 0.0f});
        ground->SetLayer(engine::Layers::NameToLayer(layer));
        ground->AddComponent<engine::BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});
        return ground;
    }

    // A box with a body: free (without gravity unless asked) or kinematic.
    static engine::Rigidbody* Box(const std::string& name, const engine::Vec3& position, bool kinematic = false,
                                  float mass = 1.0f, const engine::Vec3& size = {1.0f, 1.0f, 1.0f}) {
        engine::Node* node = Create(name, position);
        node->AddComponent<engine::BoxCollider>()->SetSize(size);
        auto* body = node->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetKinematic(kinematic);
        body->SetMass(mass);
        return body;
    }

    // An enemy with a solid box body (kinematic, as walking enemies are) that breaks at one hit.
    static kuji::Enemy* SolidEnemy(const engine::Vec3& position, engine::Node* parent = nullptr) {
        engine::Node* node = Create("Enemy", position, parent);
        node->SetLayer(engine::Layers::NameToLayer("Enemy"));
        node->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
        auto* body = node->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetKinematic(true);
        return node->AddComponent<kuji::Enemy>();
    }

    // A free sphere on the default layer.
    static engine::Rigidbody* Ball(const std::string& name, const engine::Vec3& position, float radius = 0.3f) {
        engine::Node* node = Create(name, position);
        node->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        auto* body = node->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        return body;
    }
};

}  // namespace skills
