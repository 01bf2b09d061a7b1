/*
 * Builds the burst from short-lived UI nodes, each moved and faded by its own tween and then
 * destroyed, so nothing has to be cleaned up by the caller. Play adds the sound and the impact,
 * which don't depend on the tile.
 */
#include "game/menus/UnlockCelebration.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/framework/VDBehaviour.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

namespace {

// Pictures repeat every 3 pieces and colours every 4, so a pairing comes back only after 12.
const char* const SPRITES[] = {"Pictures/Star", "Pictures/Coin", "Pictures/Star"};
const engine::Color COLORS[] = {engine::Color::FromHex(0xFFD95AFF), engine::Color::white,
                                 engine::Color::FromHex(0xF5B820FF), engine::Color::FromHex(0xFF8FB1FF)};

void Burst(engine::Node* tile) {
    for (int i = 0; i < UnlockCelebration::PIECES; ++i) {
        engine::Node* piece = engine::Engine::Current().GetScene().CreateNode(UnlockCelebration::PIECE_NAME, tile);
        auto* rect = piece->AddComponent<engine::UiRect>();
        // Sizes cycle through 46, 60 and 74.
        float size = 46.0f + 14.0f * static_cast<float>(i % 3);
        rect->sizeDelta = {size, size};
        auto* image = piece->AddComponent<engine::Image>();
        image->sprite = SPRITES[i % 3];
        image->color = COLORS[i % 4];
        // Keeps flying pieces from catching taps meant for the controls beneath them.
        image->raycastTarget = false;
        // An even ring, every third piece flying further, so the burst looks lively without
        // drawing from the game's random sequence.
        float angle = 6.2831853f * (static_cast<float>(i) + 0.5f * static_cast<float>(i % 2)) /
                      static_cast<float>(UnlockCelebration::PIECES);
        // Reach cycles through 260, 380 and 500, in step with the size, so bigger pieces fly
        // further.
        float reach = 260.0f + 120.0f * static_cast<float>(i % 3);
        engine::Vec2 direction{std::cos(angle), std::sin(angle)};
        engine::tween::To(
            piece, [] { return 0.0f; },
            [rect, image, direction, reach](const float& t) {
                // Out fast, a little fall at the end, fading over the last half.
                float out = 1.0f - (1.0f - t) * (1.0f - t);
                // Halfway (t = 0.5), a piece with reach 260 is already 195 out and has dropped 20;
                // at the end it is 260 out and 80 down. Alpha stays at 1 until then and falls to
                // 0.
                rect->anchoredPosition = direction * (reach * out) + engine::Vec2{0.0f, -80.0f * t * t};
                image->SetAlpha(t < 0.5f ? 1.0f : 2.0f * (1.0f - t));
            },
            1.0f, UnlockCelebration::DURATION)
            .SetEase(engine::tween::Ease::Linear);
        // The extra 0.05 s lets the tween finish first, since it writes through plain pointers to
        // the piece's components.
        engine::Destroy(piece, UnlockCelebration::DURATION + 0.05f);
    }
}

}  // namespace

void UnlockCelebration::Play(engine::Node* tile) {
    if (tile) Burst(tile);
    if (Vandrel::GameUtils::VDManager* services = VDBehaviour::vdManager()) {
        if (services->soundManager) services->soundManager->PlayEffect(SOUND, 1.0f, "", 0.03f);
        if (services->vibrationManager) services->vibrationManager->HeavyImpact(0.03f, "");
    }
}

}  // namespace kuji
