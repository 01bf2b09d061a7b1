/*
 * Collects the spike nodes once in Awake and animates them all together on each Activate. Every
 * spike gets its own pair of tweens, the sinking one created when the rise completes.
 */
#include "game/enemies/Spike.h"

#include "engine/core/Serialization.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/tween/Tweening.h"

namespace kuji {

void Spike::Awake() {
    VDBehaviour::Awake();
    _spikes.clear();
    // A capsule on the trap's own node is left out, otherwise the whole trap would move with its
    // spikes.
    for (engine::CapsuleCollider* capsule : GetNode()->GetComponentsInChildren<engine::CapsuleCollider>(true))
        if (capsule->GetNode() != GetNode() && !Holds(capsule->GetNode())) _spikes.push_back(capsule->GetNode());
}

bool Spike::Holds(const engine::Node* spike) const {
    for (const engine::Ref<engine::Node>& entry : _spikes)
        if (entry.Get() == spike) return true;
    return false;
}

void Spike::Activate() {
    for (const engine::Ref<engine::Node>& entry : _spikes) {
        engine::Node* spike = entry.Get();
        if (!spike) continue;
        engine::Ref<engine::Node> held = spike;
        engine::tween::Kill(spike);  // a new press starts the rise over
        // One press lasts 0.25 s up, 1 s held and 1 s down, 2.25 s in all. The callback holds a
        // ref, not a raw pointer, because the spike may be destroyed during the rise.
        engine::tween::LocalMoveY(spike, RAISED_HEIGHT, RISE_DURATION).OnComplete([held] {
            if (engine::Node* raised = held.Get())
                engine::tween::LocalMoveY(raised, LOWERED_HEIGHT, SINK_DURATION).SetDelay(HOLD_DURATION);
        });
    }
}

KUJI_REGISTER_COMPONENT(Spike) { type.Base<VDBehaviour>().Operation("Activate", &Spike::Activate); }

}  // namespace kuji
