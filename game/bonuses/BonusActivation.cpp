/*
 * Keeps one offer tile's look and its pressable state up to date. Every frame the button follows
 * whether a rewarded video is ready, while Activated and Reset switch the tint and the marker node
 * as the bonus is taken or cleared. The two sides share nothing, so a taken tile can still be
 * pressable.
 */
#include "game/bonuses/BonusActivation.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji {

void BonusActivation::Awake() {
    VDBehaviour::Awake();
    _greenColor = engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    TakeOwnImage();
}

// The panel may reset a tile that was never shown (so never created); it takes its image then.
void BonusActivation::TakeOwnImage() {
    // Looks the image up only while none is held, so repeated calls are cheap.
    if (!_image) _image = GetNode()->GetComponent<engine::Image>();
}

void BonusActivation::Update() { AssignInteractable(); }

void BonusActivation::AssignInteractable() {
    engine::Button* button = GetNode()->GetComponent<engine::Button>();
    if (!button) return;
    auto* services = vdManager();
    // Missing services count as not ready, which disables the button instead of leaving its last
    // state.
    bool ready = services && services->adsManager && services->adsManager->IsRewardBasedVideo();
    button->SetInteractable(ready);
}

void BonusActivation::Activated() {
    TakeOwnImage();
    if (engine::Image* picture = _image.Get()) picture->SetColor(_greenColor);
    if (engine::Node* marker = active.Get()) marker->SetActive(true);
}

void BonusActivation::Reset() {
    TakeOwnImage();
    if (engine::Image* picture = _image.Get()) picture->SetColor(engine::Color::white);
    if (engine::Node* marker = active.Get()) marker->SetActive(false);
}

KUJI_REGISTER_COMPONENT(BonusActivation) {
    type.Base<VDBehaviour>()
        .Field("bonus", &BonusActivation::bonus)
        .Field("chance", &BonusActivation::chance)
        .Field("active", &BonusActivation::active)
        .Operation("Activated", &BonusActivation::Activated)
        .Operation("Reset", &BonusActivation::Reset);
}

}  // namespace kuji
