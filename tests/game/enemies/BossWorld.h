/*
 * Gives boss tests a playing level and a way to put a boss in it with chosen armour and health.
 * The constructor starts the floored map first, because the boss is hung under that map's running
 * stage. Each boss is assembled and configured while detached, then adopted whole and given one
 * frame before it is returned. The material helpers and the bar references let a test read what
 * the boss shows.
 */
#pragma once
// A boss built in code on the running stage of a floored map: a kinematic trigger body, a skinned
// torso under the hips, one armour piece, and optionally a health bar under it.
#include <memory>
#include <string>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/HealthBar.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace enemies {

struct BossOptions {
    // Zero makes a boss without armour: isArmor is derived from this value, though the helmet node
    // is still built.
    int startArmor = 3;
    int startHps = 5;
    bool healthBar = false;
};

class BossWorld : public EnemyWorld {
public:
    BossWorld() { PlayFloorMap(); }

    // The fields, child nodes and optional bar must all be in place before the adoption, since the
    // boss enters the scene there and runs a frame. The returned pointer belongs to the scene's
    // node.
    kuji::EnemyBoss* SpawnBoss(const BossOptions& options, const Vec3& position = {0, 0, 8}) {
        auto root = Node::CreateDetached("Boss");
        root->SetLocalPosition(position);
        root->SetLayer(engine::Layers::NameToLayer("Enemy"));
        auto* boss = root->AddComponent<kuji::EnemyBoss>();
        boss->startArmor = options.startArmor;
        boss->startHps = options.startHps;
        boss->isArmor = options.startArmor > 0;
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule->SetTrigger(true);
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.0f);
        capsule->SetCenter({0, 1.2f, 0});
        Node* hips = root->AdoptChild(Node::CreateDetached("mixamorig:Hips"));
        hips->SetLocalPosition({0, 1, 0});
        // The torso and helmet hang under the hips, so this one entry covers both; the fragments
        // hang under the root and are not covered.
        boss->objectsToHide = {hips};
        hips->AdoptChild(Node::CreateDetached("Torso"))->AddComponent<engine::SkinnedMeshRenderer>();
        Node* helmet = hips->AdoptChild(Node::CreateDetached("Helmet"));
        helmet->AddComponent<engine::MeshRenderer>();
        helmet->SetActive(false);
        boss->armor = {helmet};
        boss->armorFrac = {Hidden(root->AdoptChild(Node::CreateDetached("HelmetFrag")))};
        if (options.healthBar) AddHealthBar(*root);
        Node* placed = engine.GetScene().Adopt(std::move(root), game->map->runningStep->GetNode());
        Frames(1);
        return placed->GetComponent<kuji::EnemyBoss>();
    }

    static engine::Material* ArmorMaterial(kuji::EnemyBoss& boss) {
        return boss.armor.front()->GetComponent<engine::MeshRenderer>()->GetMaterial();
    }
    static engine::Material* BodyMaterial(kuji::EnemyBoss& boss) {
        return boss.GetNode()->GetComponentInChildren<engine::SkinnedMeshRenderer>()->GetMaterial();
    }

    // Empty unless healthBar was asked for. A second boss with a bar replaces the references to
    // the first one's images.
    engine::Ref<engine::Image> armorBar, hpBar;

private:
    // Returns its argument so that a node can be hidden inside the initializer list.
    static Node* Hidden(Node* node) {
        node->SetActive(false);
        return node;
    }
    void AddHealthBar(Node& boss) {
        Node* panel = boss.AdoptChild(Node::CreateDetached("HealthBar"));
        auto* bar = panel->AddComponent<kuji::HealthBar>();
        armorBar = panel->AdoptChild(Node::CreateDetached("iArmorHp"))->AddComponent<engine::Image>();
        hpBar = panel->AdoptChild(Node::CreateDetached("iHp"))->AddComponent<engine::Image>();
        // Both bars start empty, so a fill read later was put there by the code under test.
        armorBar->SetFillAmount(0.0f);
        hpBar->SetFillAmount(0.0f);
        bar->iArmorHp = armorBar;
        bar->iHp = hpBar;
    }
};

}  // namespace enemies
