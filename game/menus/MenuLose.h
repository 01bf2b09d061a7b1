#pragma once
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
}

namespace kuji {

// The lose screen: retry the same map, or skip the level for a rewarded advertisement.
class MenuLose : public AMenu {
public:
    engine::Ref<engine::Button> bRetry;
    engine::Ref<engine::Button> bSkip;

    void Start() override;

private:
    void OnRetry();
    void OnSkip();
};

}  // namespace kuji
