/*
 * Detonates the charge found under the bird, schedules the bird's node for destruction, and then
 * starts a replacement built from the catalogue template. A trigger contact with a "PlayerSkill"
 * collider also schedules the destruction, but on that path nothing is spawned.
 */
#include "game/bonuses/KamikazeTurkey.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"
#include "game/enemies/LevelServices.h"
#include "game/enemies/TNT.h"
#include "game/framework/ResourcesManager.h"

namespace kuji {

namespace {

constexpr const char* TURKEY_TEMPLATE = "Turkey";
constexpr float REPLACEMENT_SIDE = 1.0f;  // the new turkey stands on the ninja's right

}  // namespace

void KamikazeTurkey::Attack() {
    if (TNT* charge = GetNode()->GetComponentInChildren<TNT>(true)) {
        charge->Explode();
        // The blast carries the bird off with its charge.
        engine::Destroy(GetNode(), TNT::LIFE_AFTER_BOOM);
    }
    ResourcesManager* catalogue = resourcesManager();
    // A missing catalogue and a missing template end in the same warning, so the line below tests
    // one pointer for both.
    engine::Node* turkey = catalogue ? catalogue->GetPrefab(TURKEY_TEMPLATE) : nullptr;
    if (!turkey) {
        engine::Log::Warning("[TURKEY] no \"Turkey\" template in the catalogue: no replacement");
        return;
    }
    // The copy is created first and initialised afterwards, because Init is called on the
    // behaviour found inside the new node.
    engine::Node* fresh = engine::Instantiate(*turkey, level::Trash());
    if (auto* behaviour = fresh->GetComponentInChildren<AnimalBehaviour>(true)) behaviour->Init(REPLACEMENT_SIDE);
}

void KamikazeTurkey::OnTriggerEnter(engine::Collider* other) {
    if (other && other->GetNode()->CompareTag("PlayerSkill")) engine::Destroy(GetNode(), GONE_AFTER_HIT);
}

KUJI_REGISTER_COMPONENT(KamikazeTurkey) { type.Base<AnimalBehaviour>(); }

}  // namespace kuji
