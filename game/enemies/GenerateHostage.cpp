/*
 * Puts a configured hostage in the generator's place during Awake. The copy gets its guards and
 * run spot first; then the generator moves inside it, and the copy takes over the sibling slot
 * read at the start.
 */
#include "game/enemies/GenerateHostage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "game/enemies/Hostage.h"

namespace kuji {

void GenerateHostage::Awake() {
    VDBehaviour::Awake();
    engine::Node* original = templateHostage.Get();
    engine::Node* self = GetNode();
    if (!original) {
        engine::Log::Warning("[GenerateHostage] " + self->Name() + ": no hostage to copy");
        return;
    }
    engine::Node* parent = self->Parent();
    const int place = self->SiblingIndex();
    engine::Node* copy = engine::Instantiate(*original, self->Position(), self->Rotation(), parent);
    copy->SetLocalScale(self->LocalScale());
    if (auto* hostage = copy->GetComponent<Hostage>()) {
        hostage->enemies = enemies;
        if (engine::Node* target = spot.Get())
            if (engine::Node* runSpot = hostage->runSpot.Get()) runSpot->SetPosition(target->Position());
    }
    self->SetParent(copy);
    self->SetActive(false);
    // The generator has to leave its parent first. With siblings A, generator, B and place 1, its
    // leaving gives A, B and the copy, and index 1 then puts the copy between A and B.
    if (parent) copy->SetSiblingIndex(place);
}

KUJI_REGISTER_COMPONENT(GenerateHostage) {
    type.Base<VDBehaviour>()
        .Field("enemies", &GenerateHostage::enemies)
        .Field("template", &GenerateHostage::templateHostage)
        .Field("spot", &GenerateHostage::spot);
}

}  // namespace kuji
