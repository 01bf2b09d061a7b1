#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
}

namespace kuji {

// One playable skin: its model, the points powers spawn from, and its menu data.
class Character : public VDBehaviour {
public:
    engine::Ref<engine::Node> fxBoostR;
    engine::Ref<engine::Node> fxBoostL;
    engine::Ref<engine::Node> shootingPos;
    engine::Ref<engine::Node> ultimateBump;
    std::string label;
    std::string sprite;  // picture id shown in the menus
    int cost = 0;
    engine::Ref<engine::Node> placeHolder;
    engine::Ref<engine::Animator> animator;
    float _baseAnimSpeed = -1.0f;

    void Awake() override;
};

}  // namespace kuji
