#pragma once
// The level-flow world with a character ready to throw: a casting hand, skill records whose
// objects are small templates built in code (one per level, named "<skill><level>"), an
// explosion per record, and the game's layer table so that aim rays can look for "Enemy".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/flow/FlowWorld.h"

namespace skills {

using engine::Vec3;

// World values compare to a thousandth.
inline ::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

class SkillsWorld : public flow::FlowWorld {
public:
    static constexpr float kLife = 0.5f;

    SkillsWorld() {
        engine::Layers::LoadContent(KUJI_CONTENT_DIR);
        Frames(1);  // Home: the rig builds its character
        character = rig->GetCharacter();
        hand = engine::Engine::Current().GetScene().CreateNode("ShootingPos", character->GetNode());
        hand->SetLocalPosition({0.3f, 1.2f, 0.8f});
        character->shootingPos = hand;
        upgrades = kuji::VDBehaviour::upgradesManager();
        for (const char* skill :
             {"FireBall", "Tornado", "Pistols", "Laser", "BallRaiton", "Katana", "KunaiRain", "ShootingBalls",
              "Shurikens", "LineBumper", "BubbleBlast", "BlackHole"})
            AddRecord(skill);
    }

    // A record with three levels: objects "<skill>0..2", life kLife, radius and speed growing with
    // the level, and the explosion "<skill>Blast" at every level.
    kuji::SkillDatas& AddRecord(const std::string& skill) {
        kuji::SkillsDictionary entry;
        entry.name = skill;
        kuji::SkillDatas& record = entry.element;
        for (int level = 0; level < 3; ++level) {
            record.fxPrefab.emplace_back(Template(skill + std::to_string(level)));
            record.explosionPrefab.emplace_back(Template(skill + "Blast"));
            record.lifeDuration.push_back(kLife);
            record.colliderSize.push_back(0.5f + 0.25f * static_cast<float>(level));
            record.shootingSpeed.push_back(10.0f + 5.0f * static_cast<float>(level));
            record.prices.push_back(100 * level);
        }
        upgrades->skillsDatas.push_back(std::move(entry));
        return upgrades->skillsDatas.back().element;
    }
    kuji::SkillDatas& Record(const std::string& skill) {
        for (auto& entry : upgrades->skillsDatas)
            if (entry.name == skill) return entry.element;
        return AddRecord(skill);
    }

    // A skill object: a body without gravity, a trigger sphere, a trigger capsule below it, and a
    // looping particle system on a child. One template per name, kept by the world.
    engine::Node* Template(const std::string& name) {
        auto found = templates_.find(name);
        if (found != templates_.end()) return found->second.get();
        auto root = engine::Node::CreateDetached(name);
        root->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        root->AddComponent<engine::SphereCollider>()->SetTrigger(true);
        engine::Node* shape = root->AdoptChild(engine::Node::CreateDetached("Shape"));
        shape->AddComponent<engine::CapsuleCollider>()->SetTrigger(true);
        engine::Node* glow = root->AdoptChild(engine::Node::CreateDetached("Glow"));
        glow->AddComponent<engine::ParticleSystem>();
        engine::Node* node = root.get();
        templates_[name] = std::move(root);
        return node;
    }

    // The objects under the level's trash whose name starts with `prefix`, in spawn order.
    std::vector<engine::Node*> Spawned(const std::string& prefix = "") const {
        std::vector<engine::Node*> found;
        for (size_t i = 0; i < trash->ChildCount(); ++i)
            if (trash->Child(i)->Name().rfind(prefix, 0) == 0) found.push_back(trash->Child(i));
        return found;
    }
    engine::Node* Only(const std::string& prefix) const {
        std::vector<engine::Node*> found = Spawned(prefix);
        return found.size() == 1 ? found.front() : nullptr;
    }

    void SetLevel(const std::string& skill, int level) { data->SetSkillLevel(skill, level); }

    // Turns the character (the rig stays put).
    void Face(float yaw, float pitch = 0.0f) { character->GetNode()->SetEulerAngles({pitch, yaw, 0.0f}); }
    engine::Node& Self() const { return *character->GetNode(); }
    Vec3 HandPosition() const { return hand->Position(); }

    // A static box on a named layer, facing the camera along its view.
    engine::Node* Wall(const std::string& name, const std::string& layer, const Vec3& position) {
        engine::Node* wall = engine::Engine::Current().GetScene().CreateNode(name);
        wall->SetPosition(position);
        wall->SetLayer(engine::Layers::NameToLayer(layer));
        wall->AddComponent<engine::BoxCollider>()->SetSize(Vec3{4.0f, 4.0f, 0.5f});
        return wall;
    }

    kuji::Character* character = nullptr;
    engine::Node* hand = nullptr;
    kuji::UpgradesManager* upgrades = nullptr;

private:
    std::map<std::string, std::unique_ptr<engine::Node>> templates_;
};

}  // namespace skills
