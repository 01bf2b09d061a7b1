#pragma once
// The enemies' headless game with what level props need on top: a played map on a floor, the
// catalogue effects props create, and props and powers built in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/CoinGenerator.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/TNT.h"
#include "tests/game/enemies/EnemyWorld.h"
#include "tests/game/enemies/PowerTouch.h"

namespace props {

using engine::Node;
using engine::Vec3;
using flow::kFrame;

// Hostages are built apart: a build without them gets a stand-in under their name.
struct HostageStandIn : kuji::VDBehaviour {};

inline const engine::TypeInfo& HostageType() {
    if (const engine::TypeInfo* real = engine::TypeRegistry::Find("Hostage")) return *real;
    return engine::RegisterComponentType<HostageStandIn>("Hostage", nullptr);
}

class PropWorld : public enemies::EnemyWorld {
public:
    PropWorld() {
        for (const char* name : {"CoinEffect", "BtnPressed"}) catalogue->fxPrefab.push_back({name, Template(name)});
        map = PlayFloorMap();
        stage = game->map->runningStep->GetNode();
        NewEffects();
    }

    // A crate standing at `position` with `pieces` pre-cut pieces (boxes) in its first child and
    // its body under "Model". Not a stage child unless `parent` says so.
    kuji::DestructibleObjet* Crate(const Vec3& position, int pieces = 6, bool tntOnly = false, Node* parent = nullptr) {
        Node* crate = engine.GetScene().CreateNode("Crate", parent);
        crate->SetPosition(position);
        auto* breaker = crate->AddComponent<kuji::DestructibleObjet>();
        breaker->tntOnly = tntOnly;
        crate->AddComponent<engine::BoxCollider>()->SetSize(Vec3{1.0f});
        Node* cut = engine.GetScene().CreateNode("Pieces", crate);
        for (int i = 0; i < pieces; ++i) {
            Node* piece = engine.GetScene().CreateNode("Piece" + std::to_string(i), cut);
            piece->SetLocalPosition({0.1f * static_cast<float>(i % 3) - 0.1f, 0.2f * static_cast<float>(i / 3), 0});
            auto* shape = piece->AddComponent<engine::MeshRenderer>();
            shape->SetSize({0.3f, 0.2f, 0.3f});
        }
        cut->SetActive(false);
        Node* model = engine.GetScene().CreateNode("Model", crate);
        breaker->objectsToHide = {model};
        return breaker;
    }

    Node* Power(const std::string& tag, const Vec3& position, Node* parent = nullptr) {
        return enemies::PowerTouch(engine, tag, position, parent);
    }
    static engine::Collider* ColliderOf(Node* node) { return node->GetComponent<engine::Collider>(); }

    // A TNT crate with a blast child (tagged as a power) kept out of the way until it goes off.
    kuji::TNT* Charge(const Vec3& position) {
        Node* charge = engine.GetScene().CreateNode("TNT");
        charge->SetPosition(position);
        auto* tnt = charge->AddComponent<kuji::TNT>();
        charge->AddComponent<engine::BoxCollider>()->SetSize(Vec3{1.0f});
        return tnt;
    }

    // A coin to copy: a unit mass with no collider, so that the coins of a burst, thrown from
    // one point, do not push each other about.
    Node* CoinTemplate() {
        if (!coin_) {
            coin_ = Node::CreateDetached("Coin");
            coin_->AddComponent<engine::Rigidbody>()->SetMass(1.0f);
        }
        return coin_.get();
    }

    std::vector<Node*> TrashNamed(const std::string& name) const {
        std::vector<Node*> found;
        for (size_t i = 0; i < trash->ChildCount(); ++i)
            if (trash->Child(i)->Name() == name) found.push_back(trash->Child(i));
        return found;
    }
    int Counter() const { return inGame->coinDisplay->_nbCoins; }

    Node* Template(const std::string& name) {
        templates_.push_back(Node::CreateDetached(name));
        return templates_.back().get();
    }

    kuji::Map* map = nullptr;
    Node* stage = nullptr;

private:
    std::unique_ptr<Node> coin_;
    std::vector<std::unique_ptr<Node>> templates_;
};

}  // namespace props
