#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventCall.h"

namespace engine {

class UiGraphic;

enum class ButtonTransition {
    None,
    ColorTint,  // the target graphic is drawn multiplied by the colour of the button's state
};

// A clickable area: a pointer pressed and released on it (see UiSystem for hit rules) clicks it
// when it is interactable, enabled and active. A click runs the content event list `onClick`
// first, then the listeners added from code, in the order they were added.
class Button : public Component {
public:
    using ListenerId = Event<>::Id;

    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<UiGraphic> targetGraphic;  // empty: the graphic on the button's own node
    Color normalColor = Color::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<EventCall> onClick;

    Button();

    // A listener owned by `owner` is skipped (and dropped) once the owner is destroyed.
    ListenerId AddListener(std::function<void()> listener, const Object* owner = nullptr);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();
    size_t ListenerCount() const;

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // Interactable, enabled and active in the hierarchy.
    bool CanBeClicked() const;

    // A click as the player makes it: nothing unless CanBeClicked(). True when it ran.
    bool Click();
    // Runs onClick and the listeners whatever the button's state.
    void InvokeOnClick();

    // Drawing state.
    bool IsPressed() const { return pressCount_ > 0; }
    UiGraphic* TargetGraphic() const;
    Color TintColor() const;

    // Pointer bookkeeping, kept by the UI system.
    void AddPress() { ++pressCount_; }
    void RemovePress() {
        if (pressCount_ > 0) --pressCount_;
    }

    void OnEnable() override;
    void OnDisable() override { pressCount_ = 0; }

    // A press must begin on a button the player could already see: one shown in an earlier
    // frame than the frame whose input carries the press. A screen that appears during play
    // therefore never takes a tap that was under way (or queued) as it came up.
    bool ShownBefore(uint64_t frame) const { return shownFrame_ < frame; }

private:
    // Shared so that a listener destroying the button does not pull the list from under the call.
    std::shared_ptr<Event<>> listeners_;
    int pressCount_ = 0;
    uint64_t shownFrame_ = 0;  // the frame in which the button last became active and enabled
};

}  // namespace engine
