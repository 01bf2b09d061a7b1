#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/services/BaseManager.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Vandrel::GameUtils {

// The settings panel: sound effects, music and vibration switches, stored for the player.
class SettingManager : public BaseManager {
public:
    engine::Ref<engine::Node> panel;
    engine::Ref<engine::Button> bSound;
    engine::Ref<engine::Button> bMusic;
    engine::Ref<engine::Button> bVibration;
    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Image> iSound;  // switch pictures, tinted on or off
    engine::Ref<engine::Image> iMusic;
    engine::Ref<engine::Image> iVibration;

    void Show();
    void Hide();
    bool IsShown() const { return panel && panel->ActiveSelf(); }

    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();

    void Awake() override;
    void Start() override;

private:
    void Refresh();
};

}  // namespace Vandrel::GameUtils
