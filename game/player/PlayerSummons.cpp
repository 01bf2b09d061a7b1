// The companions the bonuses summon beside the ninja. Their behaviours answer by operation name,
// so the rig reaches them through the engine's named calls.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweening.h"
#include "game/flow/Game.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

constexpr float kMoskitoAhead = 12.0f;
constexpr float kMoskitoAbove = 4.0f;
constexpr int kMoskitoReachMin = 12, kMoskitoReachMax = 24;
constexpr int kMoskitoHeightMin = 4, kMoskitoHeightMax = 6;

// The behaviour of a summoned object: the component of type `typeName` in its subtree, else the
// first component there that answers `operation` (stand-ins and variants of the behaviour).
engine::Component* SummonBehaviour(engine::Node& root, std::string_view typeName, std::string_view operation) {
    const engine::TypeInfo* wanted = engine::TypeRegistry::Find(typeName);
    engine::Component* byType = nullptr;
    engine::Component* byOperation = nullptr;
    root.Visit([&](engine::Node& node) {
        for (size_t i = 0; i < node.ComponentCount() && !byType; ++i) {
            engine::Component* component = node.ComponentAt(i);
            const engine::TypeInfo* type = component->Type();
            if (wanted && type && type->IsA(*wanted)) byType = component;
            if (!byOperation && component->HasOperation(operation)) byOperation = component;
        }
        return !byType;
    });
    engine::Component* found = byType ? byType : byOperation;
    if (!found)
        engine::Log::Warning("[PLAYER] \"" + root.Name() + "\" has no " + std::string(typeName) + " answering " +
                             std::string(operation));
    return found;
}

// A catalogue template by name, with a warning when the catalogue lacks it.
engine::Node* SummonTemplate(const std::string& name) {
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    engine::Node* found = catalogue ? catalogue->GetPrefab(name) : nullptr;
    if (!found) engine::Log::Warning("[PLAYER] no \"" + name + "\" template in the catalogue: nothing summoned");
    return found;
}

engine::Node* Trash() {
    Game* current = VDBehaviour::game();
    return current ? current->trash.Get() : nullptr;
}

bool Gone(const engine::Ref<engine::Component>& monkey) {
    const engine::Component* live = monkey.Get();
    return !live || live->IsDestroying();
}

// Writes a serialised field of a behaviour known only by name.
void SetNamedField(engine::Component& component, const std::string& field, int value) {
    const engine::TypeInfo* type = component.Type();
    const engine::FieldInfo* info = type ? type->FindField(field) : nullptr;
    if (!info) {
        engine::Log::Warning("[PLAYER] the summon has no field " + field);
        return;
    }
    engine::LoadContext context;
    info->read(component, engine::Json(value), context, "/" + field);
    for (const engine::ContentError& error : context.errors) engine::Log::Warning("[PLAYER] " + error.ToString());
}

}  // namespace

void Player::CreateMonkeyGang() {
    engine::Node* spots = monkeySpots.Get();
    engine::Node* monkey = SummonTemplate("Monkey");
    if (!spots || !monkey) return;
    _monkeys.assign(spots->ChildCount(), nullptr);
    for (size_t i = 0; i < spots->ChildCount(); ++i) {
        engine::Node* spot = spots->Child(i);
        engine::Node* copy = engine::Instantiate(*monkey, spot->Position(), engine::math::kIdentity, Trash());
        engine::Component* behaviour = SummonBehaviour(*copy, "MonkeyBehaviour", "Init");
        if (!behaviour) continue;
        behaviour->CallOperation("Init", engine::Ref<engine::Object>(spot));
        _monkeys[i] = behaviour;
    }
    ActivateMonkeys();
}

void Player::ActivateMonkeys() {
    for (const engine::Ref<engine::Component>& monkey : _monkeys) {
        if (Gone(monkey)) return;  // a lost monkey ends the cycle
        monkey->CallOperation("Launch");
    }
    engine::Node* spots = monkeySpots.Get();
    if (!spots) return;
    engine::Ref<Player> self(this);
    engine::tween::LocalRotate(spots, engine::Vec3{0.0f, 180.0f, 0.0f}, kMonkeyTurn, engine::tween::RotateMode::LocalAxisAdd)
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete([self] {
            Player* rig = self.Get();
            if (!rig) return;
            rig->ShootMonkeys();
            rig->InvokeCallback(kMonkeyPause, [rig] { rig->ActivateMonkeys(); });
        });
}

void Player::ShootMonkeys() {
    for (const engine::Ref<engine::Component>& monkey : _monkeys) {
        if (Gone(monkey)) return;
        monkey->CallOperation("Shoot");
    }
}

void Player::RefreshMonkeys() { ShootMonkeys(); }

void Player::CreateMoskito() {
    Character* character = Character_.Get();
    engine::Node* moskito = SummonTemplate("Moskito");
    if (!character || !moskito) return;
    engine::Node* model = character->GetNode();
    engine::Vec3 position = model->Position() + model->Forward() * kMoskitoAhead + engine::math::kUp * kMoskitoAbove;
    engine::Node* copy = engine::Instantiate(*moskito, position, engine::math::kIdentity, Trash());
    engine::Component* behaviour = SummonBehaviour(*copy, "Moskito", "ChangeDestination");
    if (!behaviour) return;
    SetNamedField(*behaviour, "_forward", engine::Random::Range(kMoskitoReachMin, kMoskitoReachMax + 1));
    SetNamedField(*behaviour, "_up", engine::Random::Range(kMoskitoHeightMin, kMoskitoHeightMax + 1));
    behaviour->CallOperation("ChangeDestination");
}

void Player::CreateAnimal(const std::string& templateName, int direction) {
    engine::Node* animal = SummonTemplate(templateName);
    if (!animal) return;
    engine::Node* copy = engine::Instantiate(*animal, Trash());
    if (engine::Component* behaviour = SummonBehaviour(*copy, "AnimalBehaviour", "Init"))
        behaviour->CallOperation("Init", direction);
}

void Player::CreateDog() { CreateAnimal("Dog", -1); }
void Player::CreateBear() { CreateAnimal("Bear", 1); }
void Player::CreateTurkey() { CreateAnimal("Turkey", 1); }

}  // namespace kuji
