/*
 * Schedules the dart's removal at start and brings it forward at the first contact with something
 * not tagged "PlayerSkill".
 */
#include "game/bonuses/MonkeyDart.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"

namespace kuji {

void MonkeyDart::Start() { engine::Destroy(GetNode(), lifetime); }

void MonkeyDart::OnTriggerEnter(engine::Collider* other) {
    // Other powers and darts fly through each other.
    if (_spent || !other || other->GetNode()->CompareTag("PlayerSkill")) return;
    // Set at the first hit so that another contact before the node is gone does nothing.
    _spent = true;
    engine::Destroy(GetNode());
}

KUJI_REGISTER_COMPONENT(MonkeyDart) { type.Base<VDBehaviour>().Field("lifetime", &MonkeyDart::lifetime); }

}  // namespace kuji
