#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/services/BaseManager.h"

namespace engine {
class Button;
}

namespace Vandrel::GameUtils {

// The cross-promotion box of the home screen; the local build promotes the game's own skins.
class Ads : public BaseManager {
public:
    engine::Ref<engine::Node> box;
    engine::Ref<engine::Button> bPromo;

    void Show();
    void Hide();
    bool IsReady() const { return _ready; }
    int PromoClicks() const { return _clicks; }

    void Awake() override;
    void Start() override;

private:
    void Request() { _ready = true; }

    bool _ready = false;
    int _clicks = 0;
};

}  // namespace Vandrel::GameUtils
