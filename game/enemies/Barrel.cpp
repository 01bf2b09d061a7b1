/*
 * Draws one number at start and, if it is COIN_DRAW, lets the coinBarrel node take this barrel's
 * place.
 */
#include "game/enemies/Barrel.h"

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "game/enemies/LevelServices.h"

namespace kuji {

void Barrel::Start() {
    if (engine::Random::Range(0, VARIANT_DRAW) == COIN_DRAW) level::TakePlaceOf(*GetNode(), coinBarrel.Get());
}

KUJI_REGISTER_COMPONENT(Barrel) { type.Base<VDBehaviour>().Field("coinBarrel", &Barrel::coinBarrel); }

}  // namespace kuji
