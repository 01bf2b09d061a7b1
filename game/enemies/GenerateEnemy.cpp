#include "game/enemies/GenerateEnemy.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"

namespace kuji {

void GenerateEnemy::Awake() {
    VDBehaviour::Awake();
    engine::Node* original = enemy.Get();
    engine::Node* self = GetNode();
    if (!original) {
        engine::Log::Warning("[GenerateEnemy] " + self->Name() + ": no enemy to copy");
        return;
    }
    engine::Node* parent = self->Parent();
    const int place = self->SiblingIndex();
    engine::Node* copy = engine::Instantiate(*original, self->Position(), self->Rotation(), parent);
    SetSpeed(*copy);
    copy->SetLocalScale(self->LocalScale());
    if (auto* generated = copy->GetComponent<Enemy>()) generated->isArmor = hasArmor;
    self->SetActive(false);
    self->SetParent(copy);
    // The copy takes the generator's slot among its siblings, so the stage keeps its order (and
    // the siblings still being woken up around this call keep theirs).
    if (parent) copy->SetSiblingIndex(place);
}

// The copy is already awake and its controller has read the agent's speed: both learn the new one.
void GenerateEnemy::SetSpeed(engine::Node& copy) const {
    if (agentSpeed == KEEP_SPEED) return;
    if (auto* agent = copy.GetComponentInChildren<engine::NavMeshAgent>(true)) agent->speed = agentSpeed;
    if (auto* controller = copy.GetComponentInChildren<AgentController>(true))
        if (!controller->Started()) controller->_initialSpeed = agentSpeed;
}

KUJI_REGISTER_COMPONENT(GenerateEnemy) {
    type.Base<VDBehaviour>()
        .Field("agentSpeed", &GenerateEnemy::agentSpeed, {GenerateEnemy::KEEP_SPEED})
        .Field("hasArmor", &GenerateEnemy::hasArmor)
        .Field("enemy", &GenerateEnemy::enemy);
}

}  // namespace kuji
