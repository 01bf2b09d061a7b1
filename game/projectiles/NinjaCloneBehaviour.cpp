/*
 * Watches for the map to reach the step this ninja stands on, then runs a one-time cloning
 * sequence. Update schedules InvokeClone, which halts the ninja and fires the animation trigger;
 * the animation later calls CreateClone, which puts one copy at each valid spot through CloneAt.
 * The `isCloned` flag guards the start of the sequence and is also set on the copies to keep them
 * from starting their own.
 */
#include "game/projectiles/NinjaCloneBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

void NinjaCloneBehaviour::Awake() {
    VDBehaviour::Awake();
    _animator = GetNode()->GetComponent<engine::Animator>();
    _enemy = GetNode()->GetComponent<Enemy>();
}

Step* NinjaCloneBehaviour::FindStep() const {
    // The search begins at the parent, so a ninja without one belongs to no step and never starts
    // cloning.
    engine::Node* parent = GetNode()->Parent();
    return parent ? parent->GetComponentInParent<Step>() : nullptr;
}

// Gives the seconds between the stage becoming current and the cloning pose. With an `invokeDelay`
// of 1.0 and a running step whose jump lasts 0.5, step 0 waits 1.0 and later steps wait 1.5.
float NinjaCloneBehaviour::CloneDelay(int stepIndex) const {
    if (stepIndex == 0) return invokeDelay;
    // On a later stage the ninja waits for the player to land first.
    Map* map = game() ? game()->map.Get() : nullptr;
    Step* running = map ? map->runningStep.Get() : nullptr;
    return invokeDelay + (running ? running->jumpDuration : 0.0f);
}

void NinjaCloneBehaviour::Update() {
    Step* step = FindStep();
    // The step's position among its siblings is compared with the map's `actualStep`, so the steps
    // must stay in play order under their parent.
    int index = step ? step->GetNode()->SiblingIndex() : -1;
    if (isCloned) return;
    Game* flow = game();
    Map* map = flow ? flow->map.Get() : nullptr;
    if (!flow || flow->state() != Game::States::Playing || !step || !map || map->actualStep != index) return;
    // Set before the callback is scheduled; otherwise each update during the delay would schedule
    // another one.
    isCloned = true;
    InvokeCallback(CloneDelay(index), [this] { InvokeClone(); });
}

// Only stops the ninja and starts the animation. The copies come from CreateClone, and CloneAt
// gives the ninja its speed back.
void NinjaCloneBehaviour::InvokeClone() {
    if (Enemy* enemy = _enemy.Get())
        if (AgentController* agent = enemy->agentController.Get()) agent->SetSpeed(0.0f, -1.0f, false);
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(CLONE_TRIGGER);
}

void NinjaCloneBehaviour::CreateClone() {
    const engine::Node* templ = resourcesManager() ? resourcesManager()->GetPrefab(cloneName) : nullptr;
    if (!templ) {
        engine::Log::Warning("NinjaCloneBehaviour: no prefab named \"" + cloneName + "\" to clone");
        return;
    }
    // Spots whose node is gone are passed over, and the remaining ones still get their copy.
    for (const engine::Ref<engine::Node>& spot : cloneSpot)
        if (engine::Node* place = spot.Get()) CloneAt(*templ, *place);
}

void NinjaCloneBehaviour::CloneAt(const engine::Node& templ, engine::Node& spot) {
    engine::Node& self = *GetNode();
    engine::Node* clone = engine::Instantiate(templ, spot.Position(), self.Rotation(), self.Parent());
    // Marking the copy as already cloned makes its Update return early, so one ninja can't
    // multiply without end unless `infiniteClones` allows it.
    if (!infiniteClones)
        if (NinjaCloneBehaviour* cloning = clone->GetComponent<NinjaCloneBehaviour>()) cloning->isCloned = true;
    Enemy* enemy = _enemy.Get();
    if (Enemy* copy = clone->GetComponent<Enemy>()) {
        copy->ActivateEnemy(0.0f);
        // The copy takes over the target the original is chasing at this moment, or null if the
        // original has no enemy or aggro component.
        engine::Node* target = enemy && enemy->aggroBehaviour ? enemy->aggroBehaviour->_target.Get() : nullptr;
        if (AggroBehaviour* aggro = copy->aggroBehaviour.Get()) aggro->Aggro(target, false);
    }
    if (enemy)
        if (AgentController* agent = enemy->agentController.Get()) agent->ResetSpeed();
    // The manager needs no null check here, since CreateClone has already fetched the template
    // from it.
    if (const engine::Node* puff = resourcesManager()->GetFxPrefab(PUFF_EFFECT)) {
        engine::Node* bin = level::Trash();
        engine::Instantiate(*puff, spot.Position(), self.Rotation(), bin);
    }
    if (SoundCharacter* cues = level::Cues()) cues->PlaySmokeNinja();
}

KUJI_REGISTER_COMPONENT(NinjaCloneBehaviour) {
    type.Base<VDBehaviour>()
        .Field("cloneSpot", &NinjaCloneBehaviour::cloneSpot)
        .Field("invokeDelay", &NinjaCloneBehaviour::invokeDelay)
        .Field("infiniteClones", &NinjaCloneBehaviour::infiniteClones)
        .Field("cloneName", &NinjaCloneBehaviour::cloneName)
        .Field("isCloned", &NinjaCloneBehaviour::isCloned)
        .Operation("InvokeClone", &NinjaCloneBehaviour::InvokeClone)
        .Operation("CreateClone", &NinjaCloneBehaviour::CreateClone);
}

}  // namespace kuji
