/*
 * Switches the menu's own node on and off, and registers both calls as operations under their
 * names.
 */
#include "game/framework/AMenu.h"

#include "engine/core/Serialization.h"

namespace kuji {

void AMenu::Display() { GetNode()->SetActive(true); }

void AMenu::Hide() { GetNode()->SetActive(false); }

KUJI_REGISTER_COMPONENT(AMenu) {
    type.Base<VDBehaviour>().Operation("Display", &AMenu::Display).Operation("Hide", &AMenu::Hide);
}

}  // namespace kuji
