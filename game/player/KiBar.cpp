#include "game/player/KiBar.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "game/flow/Game.h"

namespace kuji {

float KiBar::fillAmount() const { return iFill ? iFill->FillAmount() : 0.0f; }

void KiBar::Start() {
    if (!game() || !game()->AbUltimatePower()) engine::Destroy(GetNode());
}

KUJI_REGISTER_COMPONENT(KiBar) { type.Base<VDBehaviour>().Field("iFill", &KiBar::iFill); }

}  // namespace kuji
