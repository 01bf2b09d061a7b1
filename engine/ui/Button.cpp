/*
 * Turns a click into calls, and button state into a tint. Click tests whether the button may be
 * clicked and hands over to InvokeOnClick, which runs the content calls and then the listeners
 * held in the shared event. Either stage can destroy the button, so InvokeOnClick holds its own
 * references while it runs.
 */
#include "engine/ui/Button.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

Button::Button() : listeners_(std::make_shared<Event<>>()) {}

Button::ListenerId Button::AddListener(std::function<void()> listener, const Object* owner) {
    if (!owner) return listeners_->Subscribe(std::move(listener));
    // The subscription keeps a handle and not the pointer, so a click after the owner's
    // destruction resolves to nothing and the listener is not run.
    ObjectHandle ownerHandle = owner->Handle();
    return listeners_->Subscribe([ownerHandle, listener = std::move(listener)] {
        if (Object::Resolve(ownerHandle)) listener();
    });
}

void Button::RemoveListener(ListenerId id) { listeners_->Unsubscribe(id); }
void Button::RemoveAllListeners() { listeners_->Clear(); }
size_t Button::ListenerCount() const { return listeners_->Count(); }

void Button::OnEnable() { shownFrame_ = Time::FrameCount(); }

bool Button::CanBeClicked() const { return interactable && IsActiveAndEnabled(); }

bool Button::Click() {
    if (!CanBeClicked()) return false;
    InvokeOnClick();
    return true;
}

void Button::InvokeOnClick() {
    std::shared_ptr<Event<>> listeners = listeners_;  // outlives this button if a call destroys it
    // Tells after the content calls whether the button still exists. If one of them destroyed it,
    // the listeners added from code do not run.
    Ref<Button> self(this);
    InvokeAll(onClick);
    if (self) listeners->Invoke();
}

UiGraphic* Button::TargetGraphic() const {
    if (UiGraphic* target = targetGraphic.Get()) return target;
    return GetComponent<UiGraphic>();
}

Color Button::TintColor() const {
    // The order decides: without a transition the tint is neutral white even when disabled, and a
    // button that is not interactable shows the disabled colour even while pressed.
    if (transition == ButtonTransition::None) return Color::white;
    if (!interactable) return disabledColor;
    if (IsPressed()) return pressedColor;
    return normalColor;
}

KUJI_REGISTER_COMPONENT(Button) {
    RegisterEnum<ButtonTransition>({{"None", ButtonTransition::None}, {"ColorTint", ButtonTransition::ColorTint}});
    type.Base<Component>()
        .Field("interactable", &Button::interactable)
        .Field("transition", &Button::transition)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("onClick", &Button::onClick)
        .Operation("Click", &Button::Click)
        .OperationFn("SetInteractable",
                     [](Button& button, const OperationArg& arg) {
                         button.interactable = ConvertOperationArg<bool>(arg);
                     });
}

}  // namespace engine
