/*
 * Makes a single draw at start and may hand the crate's place to its coin or ki variant.
 */
#include "game/enemies/Box.h"

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"

namespace kuji {

void Box::Start() {
    const int draw = engine::Random::Range(0, VARIANT_DRAW);
    if (draw == COIN_DRAW) {
        level::TakePlaceOf(*GetNode(), coinBox.Get());
        return;
    }
    Game* current = game();
    // Without the ultimate power a draw of 1 is not redrawn: the crate stays plain.
    if (draw == KI_DRAW && current && current->AbUltimatePower()) level::TakePlaceOf(*GetNode(), kiBox.Get());
}

KUJI_REGISTER_COMPONENT(Box) {
    type.Base<VDBehaviour>().Field("coinBox", &Box::coinBox).Field("kiBox", &Box::kiBox);
}

}  // namespace kuji
