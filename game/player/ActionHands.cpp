/*
 * Turns a tap or key press into one letter of the pending code, kept in the player's skillName.
 * The image colour doubles as the button's state: OnAction grays it and refuses blocked buttons,
 * while Update blocks it during a cooldown and frees it once skillName is empty.
 */
#include "game/player/ActionHands.h"

#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

const engine::Color AVAILABLE{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color USED{0.5f, 0.5f, 0.5f, 1.0f};
// Blocked like gray, and red while the fail gesture of a wrong code plays.
const engine::Color WRONG_CODE{1.0f, 0.3f, 0.3f, 1.0f};

}  // namespace

const std::string ActionHands::ULTIMATE_ACTIONS = "EFG";

void ActionHands::Start() {
    _bAction = GetNode()->GetComponent<engine::Button>();
    engine::Image* own = GetNode()->GetComponent<engine::Image>();
    // A disabled image of its own can't show the state, so the first child's image is used
    // instead.
    if (own && own->Enabled()) {
        _iAction = own;
    } else if (engine::Node* first = GetNode()->Child(0)) {
        _iAction = first->GetComponent<engine::Image>();
    }
    if (engine::Button* button = _bAction.Get()) button->AddListener([this] { OnAction(); }, this);
}

bool ActionHands::IsGray() const {
    const engine::Image* image = _iAction.Get();
    // Exact comparison works because SetColor writes these same constants. Without an image the
    // button never counts as gray.
    return image && (image->GetColor() == USED || image->GetColor() == WRONG_CODE);
}

void ActionHands::SetColor(bool available) {
    Player* rig = player();
    const engine::Color& blocked = rig && rig->codeFailed ? WRONG_CODE : USED;
    if (engine::Image* image = _iAction.Get()) image->SetColor(available ? AVAILABLE : blocked);
}

void ActionHands::OnAction() {
    Player* rig = player();
    if (!rig || IsGray() || rig->skillInCooldown) return;
    // Grayed before the letter is sent, so a second tap on the same button is refused.
    SetColor(false);
    Character* character = rig->GetCharacter();
    if (!character) return;
    // Searching for an empty string succeeds at position 0, so an empty actionName has to be ruled
    // out separately.
    if (ULTIMATE_ACTIONS.find(actionName) != std::string::npos && !actionName.empty()) character->ShakeHands();
    character->ActionHand(actionName);
}

void ActionHands::Update() {
    if (!keyCode.empty() && engine::Input::GetKeyDown(keyCode)) OnAction();
    Player* rig = player();
    if (!rig) return;
    if (rig->skillInCooldown) SetColor(false);
    // Checked last, so an empty code wins over the cooldown colour. With a code pending and no
    // cooldown, neither line applies and used letters stay gray.
    if (rig->skillName.empty()) SetColor(true);
}

KUJI_REGISTER_COMPONENT(ActionHands) {
    type.Base<VDBehaviour>()
        .Field("keyCode", &ActionHands::keyCode)
        .Field("actionName", &ActionHands::actionName)
        .Operation("OnAction", &ActionHands::OnAction);
}

}  // namespace kuji
