/*
 * Registers the colour and the raycast flag as fields shared by graphics.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/core/Serialization.h"

namespace engine {

KUJI_REGISTER_COMPONENT(UiGraphic) {
    type.Base<Component>().Field("color", &UiGraphic::color).Field("raycastTarget", &UiGraphic::raycastTarget);
}

}  // namespace engine
