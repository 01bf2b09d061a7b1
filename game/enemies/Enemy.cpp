#include "game/enemies/Enemy.h"

#include "engine/core/Serialization.h"

namespace kuji {

void Enemy::ActivateEnemy(float delay) {
    auto wake = [this] {
        isActive = true;
        OnActivated();
    };
    if (delay <= 0.0f)
        wake();
    else
        InvokeCallback(delay, wake);
}

KUJI_REGISTER_COMPONENT(Enemy) {
    type.Base<VDBehaviour>().Field("isActive", &Enemy::isActive).Operation("ActivateEnemy", &Enemy::ActivateEnemy);
}

}  // namespace kuji
