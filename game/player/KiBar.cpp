/*
 * Counts ki points, shows them as a fill level and offers the ultimate button once the gauge is
 * full. GainKi adds points and, on reaching full, calls AnnounceFull, which sets _canActive; that
 * flag holds back further announcements until ResetPoint clears it together with the points. The
 * points are not capped, only the picture is.
 */
#include "game/player/KiBar.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

namespace {

void SetSpriteFrom(engine::Image* image, const std::vector<std::string>& pictures, size_t entry) {
    if (image && entry < pictures.size()) image->SetSprite(pictures[entry]);
}

}  // namespace

void KiBar::Start() {
    if (!game() || !game()->AbUltimatePower()) {
        engine::Destroy(GetNode());
        return;
    }
    ShowButton(false);
    if (engine::Image* bar = Bar.Get()) bar->SetFillAmount(nbKiMax > 0.0f ? _nbKiPrivate / nbKiMax : 0.0f);
}

// One orb adds 0.4 points, so with nbKiMax at 10 it moves the gauge by 0.04 and about 25 orbs fill
// it. A maximum of zero or less counts as full at the first gain.
void KiBar::GainKi(float nbKi) {
    _nbKiPrivate += nbKi * POINTS_PER_ORB;
    fillAmount = nbKiMax > 0.0f ? _nbKiPrivate / nbKiMax : 1.0f;
    if (engine::Image* bar = Bar.Get()) {
        // A fill still running is stopped first, so that two tweens do not drive the same amount;
        // the new one starts from what is shown now.
        engine::tween::Kill(bar);
        const float target = std::min(fillAmount, 1.0f);  // the picture shows at most full
        engine::tween::To(
            bar, [bar] { return bar->FillAmount(); }, [bar](const float& amount) { bar->SetFillAmount(amount); },
            target, FILL_DURATION);
    }
    if (fillAmount >= 1.0f && !_canActive) AnnounceFull();
}

void KiBar::AnnounceFull() {
    if (SoundCharacter* cues = level::Cues()) cues->PlayUltimateReady();
    ShowButton(true);
    _canActive = true;
    SetPictures(1);
    if (engine::Image* button = bKiPower.Get()) {
        engine::Node* pulsing = button->GetNode();
        // Starting again from scale 1 fixes the lower end of the endless pulse, which swings
        // between 1 and 1.2 until ShowButton(false) kills it.
        engine::tween::Kill(pulsing);
        pulsing->SetLocalScale(engine::Vec3{1.0f});
        engine::tween::Scale(pulsing, PULSE_SCALE, PULSE_DURATION).SetLoops(-1, engine::tween::LoopType::Yoyo);
    }
}

void KiBar::UltimateReady() { GainKi(nbKiMax); }

// Hides the button yet keeps _canActive set, so ki gained from here on cannot bring it back before
// ResetPoint.
void KiBar::isActivateSuper() {
    ShowButton(false);
    _canActive = true;
}

void KiBar::ResetPoint() {
    _canActive = false;
    ShowButton(false);
    _nbKiPrivate = 0.0f;
    fillAmount = 0.0f;
    if (engine::Image* bar = Bar.Get()) {
        // Without this, a fill still running would write its own amount over the zero.
        engine::tween::Kill(bar);
        bar->SetFillAmount(0.0f);
    }
    SetPictures(0);
}

// A hidden button stops pulsing and comes back at its own size.
void KiBar::ShowButton(bool on) {
    engine::Image* button = bKiPower.Get();
    if (!button) return;
    engine::Node* node = button->GetNode();
    if (!on) {
        engine::tween::Kill(node);
        node->SetLocalScale(engine::Vec3{1.0f});
    }
    node->SetActive(on);
}

void KiBar::SetPictures(size_t entry) {
    SetSpriteFrom(ifillBar.Get(), sFillBar, entry);
    SetSpriteFrom(iStroke.Get(), sStroke, entry);
}

KUJI_REGISTER_COMPONENT(KiBar) {
    type.Base<VDBehaviour>()
        .Field("Bar", &KiBar::Bar)
        .Field("bKiPower", &KiBar::bKiPower)
        .Field("ifillBar", &KiBar::ifillBar)
        .Field("iStroke", &KiBar::iStroke)
        .Field("sFillBar", &KiBar::sFillBar)
        .Field("sStroke", &KiBar::sStroke)
        .Field("nbKiMax", &KiBar::nbKiMax)
        .Operation("GainKi", &KiBar::GainKi)
        .Operation("UltimateReady", &KiBar::UltimateReady)
        .Operation("ResetPoint", &KiBar::ResetPoint);
}

}  // namespace kuji
