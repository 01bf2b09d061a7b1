/*
 * Swaps its own node for a copy of the prop during Awake; without a prop it logs a warning and the
 * node stays.
 */
#include "game/enemies/GenerateBox.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace kuji {

void GenerateBox::Awake() {
    VDBehaviour::Awake();
    engine::Node* self = GetNode();
    engine::Node* original = template_.Get();
    if (!original) {
        engine::Log::Warning("[GenerateBox] " + self->Name() + ": no prop to copy");
        return;
    }
    engine::Node* copy = engine::Instantiate(*original, self->Position(), self->Rotation(), self->Parent());
    // Instantiate is given only the pose and the parent, so the scale is carried over separately.
    copy->SetLocalScale(self->LocalScale());
    engine::Destroy(self);
}

KUJI_REGISTER_COMPONENT(GenerateBox) { type.Base<VDBehaviour>().Field("template", &GenerateBox::template_); }

}  // namespace kuji
