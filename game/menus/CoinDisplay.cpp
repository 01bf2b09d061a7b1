/*
 * Keeps a running coin count in memory and shows it. DisplayCoins loads the stored amount,
 * GainCoins changes only the running count, and SaveCoins writes it back.
 */
#include "game/menus/CoinDisplay.h"

#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Text.h"
#include "game/framework/DataManager.h"

namespace kuji {

void CoinDisplay::ShowCount() {
    if (tCoin) tCoin->SetText(std::to_string(_nbCoins));
}

void CoinDisplay::DisplayCoins() {
    if (DataManager* data = dataManager()) _nbCoins = data->GetCoins();
    ShowCount();
}

void CoinDisplay::GainCoins(int coins) {
    _nbCoins += coins;
    if (engine::Text* text = tCoin.Get()) {
        engine::Node* node = text->GetNode();
        // The running tween is stopped and the scale reset first, or quick gains would start from
        // a half-grown size and return to it.
        _coinTween.Kill();
        node->SetLocalScale(engine::Vec3{1.0f});
        float sign = coins >= 0 ? 1.0f : -1.0f;
        // A gain swells the text to 1.15 and a loss shrinks it to 0.85; the second loop brings it
        // back.
        _coinTween = engine::tween::Scale(node, 1.0f + 0.15f * sign, 0.1f)
                         .SetLoops(2, engine::tween::LoopType::Yoyo)
                         .SetEase(engine::tween::Ease::OutBounce);
    }
    ShowCount();
}

void CoinDisplay::SaveCoins() {
    // This replaces the stored amount instead of adding to it.
    if (DataManager* data = dataManager()) data->SetCoins(_nbCoins);
}

KUJI_REGISTER_COMPONENT(CoinDisplay) {
    type.Base<VDBehaviour>()
        .Field("tCoin", &CoinDisplay::tCoin)
        .Operation("DisplayCoins", &CoinDisplay::DisplayCoins)
        .Operation("GainCoins", &CoinDisplay::GainCoins)
        .Operation("SaveCoins", &CoinDisplay::SaveCoins);
}

}  // namespace kuji
