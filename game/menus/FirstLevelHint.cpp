/*
 * Teaches a drag and then a code of taps by moving a hand over the screen while the game is
 * playing. Entering play on the taught level records the player's drag and cast counters, and each
 * later frame compares them with the live values to move from Drag to Taps to Done. The current
 * phase picks the label and the animation, and both animations place the hand through PointAt.
 */
#include "game/menus/FirstLevelHint.h"

#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/menus/MenuGame.h"
#include "game/player/ActionHands.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

constexpr float PRESSED_SCALE = 0.85f;
constexpr float FINGERTIP_DROP = 70.0f;  // units from the hand's pivot down to its fingertip
// AnimateTaps relies on this having three letters; another length needs its beat numbers changed
// too.
const char TAUGHT_CODE[] = "ABC";

// Eases both ends of a move from 0 to 1: 0.25 gives about 0.16, and 0.5 stays 0.5.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

void FirstLevelHint::Update() {
    Game* current = game();
    bool playing = current && current->state() == Game::States::Playing;
    // Only the change into Playing restarts the hint, so leaving that state and coming back takes
    // new starting counts.
    if (playing && !_playing) Restart();
    _playing = playing;
    if (!playing) {
        Show(false);
        return;
    }
    Advance();
    // The phase must be advanced first, so that the labels match it in the same frame.
    Show(_phase != Phase::Done);
    if (_phase == Phase::Done) return;
    _time += engine::Time::DeltaTime();
    if (_phase == Phase::Drag)
        AnimateDrag();
    else
        AnimateTaps();
}

void FirstLevelHint::Restart() {
    Player* rig = player();
    // A missing player or data manager ends the hint at once instead of leaving it waiting.
    bool teaching = rig && dataManager() && dataManager()->GetLevel() == level;
    _phase = teaching ? Phase::Drag : Phase::Done;
    // The counts are compared with these starting values, so actions made before this point do not
    // count.
    _dragsAtStart = rig ? rig->dragsMade : 0;
    _castsAtStart = rig ? rig->codesCast : 0;
    _time = 0.0f;
}

void FirstLevelHint::Advance() {
    Player* rig = player();
    if (!rig) return;
    if (_phase == Phase::Drag && rig->dragsMade > _dragsAtStart) {
        _phase = Phase::Taps;
        // The tap animation starts from its first beat.
        _time = 0.0f;
    }
    // This tests the phase as just updated, so a drag and a cast seen in the same frame finish the
    // hint together.
    if (_phase == Phase::Taps && rig->codesCast > _castsAtStart) _phase = Phase::Done;
}

void FirstLevelHint::Show(bool visible) {
    // The node is switched only when its state differs, as this runs every frame.
    if (engine::Node* node = shown.Get(); node && node->ActiveSelf() != visible) node->SetActive(visible);
    if (!visible) return;
    if (engine::Node* label = dragLabel.Get()) label->SetActive(_phase == Phase::Drag);
    if (engine::Node* label = tapLabel.Get()) label->SetActive(_phase == Phase::Taps);
}

void FirstLevelHint::AnimateDrag() {
    engine::UiRect* area = shown.Get() ? shown->GetComponent<engine::UiRect>() : nullptr;
    if (!area) return;
    float cycle = std::fmod(_time, dragPeriod) / dragPeriod;
    // Folds the cycle into a trip out and back: 0.25 and 0.75 both give 0.5, halfway along the
    // path, and 0.5 gives 1, the far end.
    float there = Smooth(cycle < 0.5f ? cycle * 2.0f : 2.0f - cycle * 2.0f);
    engine::UiBox bounds = area->ScreenBounds();
    engine::Vec2 fraction = dragFrom + (dragTo - dragFrom) * there;
    PointAt(bounds.min + fraction * (bounds.max - bounds.min), 0.0f);
}

void FirstLevelHint::AnimateTaps() {
    int beat = static_cast<int>(_time / tapPeriod);
    float within = _time - static_cast<float>(beat) * tapPeriod;
    // With a tapPeriod of 0.5, a time of 1.7 gives beat 3 and 0.2 within it: the hand rests on C
    // unpressed. Beat 4 starts again at A.
    int sign = beat % 4;  // A, B, C, then a beat with the hand lifted off the last sign
    engine::Node* button = SignButton(TAUGHT_CODE[sign < 3 ? sign : 2]);
    engine::UiRect* target = button ? button->GetComponent<engine::UiRect>() : nullptr;
    if (!target) return;
    bool pressed = sign < 3 && within < tapDip;
    PointAt(target->ScreenCenter(), pressed ? 1.0f : 0.0f);
}

void FirstLevelHint::PointAt(const engine::Vec2& screen, float pressed) {
    engine::UiRect* finger = hand.Get();
    engine::UiRect* area = shown.Get() ? shown->GetComponent<engine::UiRect>() : nullptr;
    if (!finger || !area) return;
    engine::UiBox bounds = area->ScreenBounds();
    // A zero width would make the division below fail.
    if (bounds.Width() <= 0.0f) return;
    // Converts pixels to the area's units: 1000 units across 500 pixels give 2 per pixel, so a
    // point 100 pixels in lands at 200. FINGERTIP_DROP is in units and is applied after this.
    float unitsPerPixel = area->Size().x / bounds.Width();
    engine::Vec2 at = (screen - bounds.min) * unitsPerPixel;
    finger->anchoredPosition = at - engine::Vec2{0.0f, FINGERTIP_DROP};
    // Full pressure shrinks the hand to 0.85, and none leaves it at 1.
    float scale = 1.0f + (PRESSED_SCALE - 1.0f) * pressed;
    finger->GetNode()->SetLocalScale({scale, scale, 1.0f});
}

engine::Node* FirstLevelHint::SignButton(char letter) const {
    Game* current = game();
    MenuGame* screen = current ? current->menuGame.Get() : nullptr;
    engine::Node* panel = screen ? screen->ActionsPanel.Get() : nullptr;
    if (!panel) return nullptr;
    for (size_t i = 0; i < panel->ChildCount(); ++i) {
        engine::Node* sign = panel->Child(i);
        ActionHands* hands = sign->GetComponent<ActionHands>();
        // A button being destroyed is passed over, so the hand does not point at one about to
        // vanish.
        if (hands && !sign->IsDestroying() && hands->actionName == std::string(1, letter)) return sign;
    }
    return nullptr;
}

KUJI_REGISTER_COMPONENT(FirstLevelHint) {
    type.Base<VDBehaviour>()
        .Field("shown", &FirstLevelHint::shown)
        .Field("hand", &FirstLevelHint::hand)
        .Field("dragLabel", &FirstLevelHint::dragLabel)
        .Field("tapLabel", &FirstLevelHint::tapLabel)
        .Field("level", &FirstLevelHint::level)
        .Field("dragFrom", &FirstLevelHint::dragFrom)
        .Field("dragTo", &FirstLevelHint::dragTo)
        .Field("dragPeriod", &FirstLevelHint::dragPeriod)
        .Field("tapPeriod", &FirstLevelHint::tapPeriod)
        .Field("tapDip", &FirstLevelHint::tapDip);
}

}  // namespace kuji
