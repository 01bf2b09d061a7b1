/*
 * Turns the touch of a collider tagged PlayerSkill into a single press. The activated flag is
 * raised first, then Press runs the level events and starts the colour and sinking tweens. With
 * canReset on, Interact also schedules Reset, which reverses the look and lowers the flag at its
 * end. Interact called on its own, as an operation, runs the events without the flag or the
 * pressed look.
 */
#include "game/enemies/Btn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/LevelServices.h"
#include "game/framework/ResourcesManager.h"

namespace kuji {

namespace {

constexpr const char* EMISSION = "_EmissionColor";

}  // namespace

void Btn::Start() { activated = false; }

void Btn::OnTriggerEnter(engine::Collider* other) {
    if (!other || activated || !other->GetNode()->CompareTag("PlayerSkill")) return;
    // Raised before the events run, so a further contact cannot run them a second time.
    activated = true;
    Press();
}

void Btn::Press() {
    Interact();
    ShowPressedEffect();
    if (engine::MeshRenderer* cap = btn.Get()) {
        engine::Material* material = cap->GetMaterial();
        // Drops colour tweens left from a reset, which would pull the cap back to red.
        engine::tween::Kill(material);
        engine::tween::MaterialColor(material, engine::Color::green, ANIMATION_DURATION);
        engine::tween::MaterialColor(material, EMISSION, engine::Color::green, EMISSION_DURATION);
    }
    if (engine::Node* sinking = scaler.Get()) {
        engine::tween::Kill(sinking);
        engine::tween::ScaleY(sinking, PRESSED_HEIGHT, SCALE_DURATION);
    }
}

void Btn::Interact() {
    engine::InvokeAll(onInteract);
    // The delay runs from the press, not from the end of the sinking: the default 1 second equals
    // SCALE_DURATION, and a shorter one cuts the sinking off.
    if (canReset) InvokeCallback(resetTimer, [this] { Reset(); });
}

void Btn::ShowPressedEffect() {
    ResourcesManager* catalogue = resourcesManager();
    engine::Node* effect = catalogue ? catalogue->GetFxPrefab("BtnPressed") : nullptr;
    // A missing effect costs only the visual; the rest of the press goes on.
    if (!effect) return;
    engine::Instantiate(*effect, GetNode()->Position() + engine::Vec3{0.0f, EFFECT_RISE, 0.0f},
                        engine::Quat{1, 0, 0, 0}, level::Trash());
}

// Red again and raised; only once the cap is up can it be pressed again.
void Btn::Reset() {
    if (engine::MeshRenderer* cap = btn.Get()) {
        engine::Material* material = cap->GetMaterial();
        engine::tween::Kill(material);
        engine::tween::MaterialColor(material, engine::Color::red, ANIMATION_DURATION);
        engine::tween::MaterialColor(material, EMISSION, engine::Color::red, ANIMATION_DURATION);
    }
    engine::Node* rising = scaler.Get();
    if (!rising) {
        // With no cap to raise there is nothing to wait for, so the button is ready at once.
        activated = false;
        return;
    }
    engine::tween::Kill(rising);
    // Linked to this component because the completion callback writes to it.
    engine::tween::ScaleY(rising, RAISED_HEIGHT, SCALE_DURATION).SetLink(this).OnComplete([this] { activated = false; });
}

void Btn::Debugger() { engine::Log::Info("BTN DEBUG"); }

KUJI_REGISTER_COMPONENT(Btn) {
    type.Base<VDBehaviour>()
        .Field("btn", &Btn::btn)
        .Field("scaler", &Btn::scaler)
        .Field("canReset", &Btn::canReset)
        .Field("resetTimer", &Btn::resetTimer)
        .Field("onInteract", &Btn::onInteract)
        .Operation("Interact", &Btn::Interact)
        .Operation("Reset", &Btn::Reset)
        .Operation("Debugger", &Btn::Debugger);
}

}  // namespace kuji
