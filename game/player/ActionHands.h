#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace kuji {

// One sign button of the in-game screen. Its image colour is its state: white available, gray
// used in the pending code or blocked by a cast, red blocked by a wrong code's fail gesture.
class ActionHands : public VDBehaviour {
public:
    static const std::string ULTIMATE_ACTIONS;  // the letters of the ultimate panel

    std::string keyCode = "p";  // keyboard key that presses this button
    std::string actionName;     // the button's letter
    engine::Ref<engine::Button> _bAction;
    engine::Ref<engine::Image> _iAction;

    void Start() override;
    void Update() override;

    // A tap (or the button's key): appends the letter unless the button is gray or a cast runs.
    void OnAction();

    // Gray or red: the button takes no tap.
    bool IsGray() const;

private:
    void SetColor(bool available);
};

}  // namespace kuji
