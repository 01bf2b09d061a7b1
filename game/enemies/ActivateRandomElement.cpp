/*
 * Draws one index on waking and activates the listed node at that index while deactivating the
 * rest.
 */
#include "game/enemies/ActivateRandomElement.h"

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"

namespace kuji {

void ActivateRandomElement::Awake() {
    VDBehaviour::Awake();
    if (elements.empty()) return;
    // The upper bound is excluded, so three elements give 0, 1 or 2.
    const size_t kept = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(elements.size())));
    for (size_t i = 0; i < elements.size(); ++i)
        if (engine::Node* element = elements[i].Get()) element->SetActive(i == kept);
}

KUJI_REGISTER_COMPONENT(ActivateRandomElement) {
    type.Base<VDBehaviour>().Field("elements", &ActivateRandomElement::elements);
}

}  // namespace kuji
