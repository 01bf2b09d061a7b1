/*
 * Shows and hides a promotion box and counts clicks on its button. Awake hides the box and marks a
 * promotion ready, which Show requires.
 */
#include "game/services/Ads.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"

namespace Vandrel::GameUtils {

void Ads::Awake() {
    if (!CROSSPROMO()) SetCrossPromo(this);  // a second services copy removes itself
    if (box) box->SetActive(false);
    Request();
}

void Ads::Start() {
    if (bPromo) bPromo->AddListener([this] { ++_clicks; }, this);
}

void Ads::Show() {
    if (box && _ready) box->SetActive(true);
}

void Ads::Hide() {
    // Visibility is read before the box is switched off, so hiding an already hidden box requests
    // nothing.
    bool wasVisible = box && box->ActiveSelf();
    if (box) box->SetActive(false);
    if (wasVisible) Request();
}

KUJI_REGISTER_COMPONENT(Ads) {
    type.Base<BaseManager>()
        .Field("box", &Ads::box)
        .Field("bPromo", &Ads::bPromo)
        .Operation("Show", &Ads::Show)
        .Operation("Hide", &Ads::Hide);
}

}  // namespace Vandrel::GameUtils
