/*
 * Shows bNo and bBonus and hides bBonusNoAd as soon as the menu wakes, after the base menu has
 * done its own setup, and registers the fields under the names that serialized data uses.
 */
#include "game/bonuses/BonusAction.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "game/bonuses/UIBonus.h"

namespace kuji {

namespace {
// A reference that holds no button is skipped, so the box still wakes when some are unassigned.
void Show(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.Get()) b->GetNode()->SetActive(on);
}
}  // namespace

void BonusAction::Awake() {
    AMenu::Awake();
    Show(bNo, true);
    Show(bBonus, true);
    Show(bBonusNoAd, false);
}

KUJI_REGISTER_COMPONENT(BonusAction) {
    type.Base<AMenu>()
        .Field("noButtonTimer", &BonusAction::noButtonTimer)
        .Field("bBonus", &BonusAction::bBonus)
        .Field("bBonusNoAd", &BonusAction::bBonusNoAd)
        .Field("bNo", &BonusAction::bNo)
        .Field("uiBonus", &BonusAction::uiBonus)
        .Field("bNext", &BonusAction::bNext)
        .Field("lvlAlreadyUnlocked", &BonusAction::lvlAlreadyUnlocked);
}

}  // namespace kuji
