#include "game/player/Character.h"

#include "engine/anim/Animator.h"
#include "engine/core/Serialization.h"
#include "game/flow/Game.h"

namespace kuji {

void Character::Awake() {
    VDBehaviour::Awake();
    if (engine::Node* bump = ultimateBump.Get()) {
        bump->SetLocalScale(engine::Vec3{0.0f});
        bump->SetActive(false);
    }
    animator = GetNode()->GetComponent<engine::Animator>();
    if (engine::Node* holder = placeHolder.Get()) holder->SetActive(game() && game()->AbPlaceHolder());
}

KUJI_REGISTER_COMPONENT(Character) {
    type.Base<VDBehaviour>()
        .Field("fxBoostR", &Character::fxBoostR)
        .Field("fxBoostL", &Character::fxBoostL)
        .Field("shootingPos", &Character::shootingPos)
        .Field("ultimateBump", &Character::ultimateBump)
        .Field("label", &Character::label)
        .Field("sprite", &Character::sprite)
        .Field("cost", &Character::cost)
        .Field("placeHolder", &Character::placeHolder);
}

}  // namespace kuji
