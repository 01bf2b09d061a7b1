// The companions the bonuses summon beside the ninja: copies of catalogue templates, each driven
// by its behaviour.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweening.h"
#include "game/bonuses/AnimalBehaviour.h"
#include "game/bonuses/MonkeyBehaviour.h"
#include "game/bonuses/Moskito.h"
#include "game/enemies/LevelServices.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

// Distance along the hero's forward axis at which the moskito appears. CreateMoskito adds it to
// MOSKITO_ABOVE, so a hero at the origin facing (0, 0, 1) gets it at 12 units ahead and 4 units
// up.
constexpr float MOSKITO_AHEAD = 12.0f;
constexpr float MOSKITO_ABOVE = 4.0f;

// The behaviour of a summoned object: the first `Behaviour` in its subtree, with a warning when
// the template has none.
template <class Behaviour>
Behaviour* SummonBehaviour(engine::Node& root, const char* typeName) {
    Behaviour* found = root.GetComponentInChildren<Behaviour>(true);
    if (!found) engine::Log::Warning("[PLAYER] \"" + root.Name() + "\" has no " + typeName);
    return found;
}

// A catalogue template by name, with a warning when the catalogue lacks it.
engine::Node* SummonTemplate(const std::string& name) {
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    // A missing catalogue and a missing template take the same path: one warning and a null, which
    // callers must check before instantiating.
    engine::Node* found = catalogue ? catalogue->GetPrefab(name) : nullptr;
    if (!found) engine::Log::Warning("[PLAYER] no \"" + name + "\" template in the catalogue: nothing summoned");
    return found;
}

// An empty reference and an object already being destroyed both count as lost, so no caller
// touches a monkey on its way out.
bool Gone(const engine::Ref<MonkeyBehaviour>& monkey) {
    const MonkeyBehaviour* live = monkey.Get();
    return !live || live->IsDestroying();
}

}  // namespace

void Player::CreateMonkeyGang() {
    engine::Node* spots = monkeySpots.Get();
    engine::Node* monkey = SummonTemplate("Monkey");
    if (!spots || !monkey) return;
    // One slot per spot, all null at first. A copy without a MonkeyBehaviour leaves its slot null,
    // and ActivateMonkeys then stops at that slot: with the third of four missing, two monkeys
    // launch and no turn starts.
    _monkeys.assign(spots->ChildCount(), nullptr);
    for (size_t i = 0; i < spots->ChildCount(); ++i) {
        engine::Node* spot = spots->Child(i);
        engine::Node* copy = engine::Instantiate(*monkey, spot->Position(), engine::math::kIdentity, level::Trash());
        MonkeyBehaviour* behaviour = SummonBehaviour<MonkeyBehaviour>(*copy, "MonkeyBehaviour");
        if (!behaviour) continue;
        behaviour->Init(spot);
        _monkeys[i] = behaviour;
    }
    ActivateMonkeys();
}

// One round of a self-repeating cycle: launch every monkey, turn the spots half a circle, shoot,
// pause, then call this method again. The turn is added to the current rotation, so two rounds
// bring the spots back to where they began.
void Player::ActivateMonkeys() {
    for (const engine::Ref<MonkeyBehaviour>& monkey : _monkeys) {
        if (Gone(monkey)) return;  // a lost monkey ends the cycle
        monkey->Launch();
    }
    engine::Node* spots = monkeySpots.Get();
    if (!spots) return;
    // The tween runs on the spots node and may finish after the player is gone, so the callback
    // holds a checked reference. The inner callback can use the plain pointer because it is
    // scheduled on the rig itself and is lost with it.
    engine::Ref<Player> self(this);
    engine::tween::LocalRotate(spots, engine::Vec3{0.0f, 180.0f, 0.0f}, MONKEY_TURN, engine::tween::RotateMode::LocalAxisAdd)
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete([self] {
            Player* rig = self.Get();
            if (!rig) return;
            rig->ShootMonkeys();
            rig->InvokeCallback(MONKEY_PAUSE, [rig] { rig->ActivateMonkeys(); });
        });
}

// Stops at the first lost monkey, so those after it do not fire this time. The pause is still
// scheduled, and the next ActivateMonkeys ends the cycle.
void Player::ShootMonkeys() {
    for (const engine::Ref<MonkeyBehaviour>& monkey : _monkeys) {
        if (Gone(monkey)) return;
        monkey->Shoot();
    }
}

// Fires an extra volley only; it neither rebuilds the gang nor restarts the timing of the cycle.
void Player::RefreshMonkeys() { ShootMonkeys(); }

void Player::CreateMoskito() {
    Character* character = Character_.Get();
    engine::Node* moskito = SummonTemplate("Moskito");
    if (!character || !moskito) return;
    engine::Node* model = character->GetNode();
    engine::Vec3 position = model->Position() + model->Forward() * MOSKITO_AHEAD + engine::math::kUp * MOSKITO_ABOVE;
    engine::Node* copy = engine::Instantiate(*moskito, position, engine::math::kIdentity, level::Trash());
    Moskito* behaviour = SummonBehaviour<Moskito>(*copy, "Moskito");
    if (!behaviour) return;
    behaviour->DrawHoverOffsets();
    behaviour->ChangeDestination();
}

// No spawn position is passed, unlike for the moskito: the behaviour receives just the direction,
// -1 or 1, as a float.
void Player::CreateAnimal(const std::string& templateName, int direction) {
    engine::Node* animal = SummonTemplate(templateName);
    if (!animal) return;
    engine::Node* copy = engine::Instantiate(*animal, level::Trash());
    if (AnimalBehaviour* behaviour = SummonBehaviour<AnimalBehaviour>(*copy, "AnimalBehaviour"))
        behaviour->Init(static_cast<float>(direction));
}

void Player::CreateDog() { CreateAnimal("Dog", -1); }
void Player::CreateBear() { CreateAnimal("Bear", 1); }
void Player::CreateTurkey() { CreateAnimal("Turkey", 1); }

}  // namespace kuji
