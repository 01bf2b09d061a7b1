/*
 * Gathers bonus icons for the reward chest and passes a won bonus on to the level. Both start from
 * the registered game and follow its references to the home menu's panel or the bonus registry,
 * tolerating a missing link.
 */
#include "game/menus/ChestBonuses.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/bonuses/BonusActivation.h"
#include "game/bonuses/Bonuses.h"
#include "game/flow/Game.h"
#include "game/menus/MenuHome.h"

namespace kuji {

namespace {

Bonuses* OfferPanel() {
    Game* current = VDBehaviour::game();
    MenuHome* home = current ? current->menuHome.Get() : nullptr;
    return home ? home->bonuses.Get() : nullptr;
}

}  // namespace

const char* ChestBonuses::Name(Bonus bonus) { return BonusManager::Name(bonus); }

std::vector<ChestBonuses::Tile> ChestBonuses::CollectTiles() const {
    std::vector<Tile> tiles;
    if (Bonuses* panel = OfferPanel()) {
        for (const engine::Ref<engine::Button>& button : panel->Tiles()) {
            const BonusActivation* info = button ? button->GetNode()->GetComponent<BonusActivation>() : nullptr;
            engine::Node* iconNode = button ? button->GetNode()->Child(1) : nullptr;
            const engine::Image* icon = iconNode ? iconNode->GetComponent<engine::Image>() : nullptr;
            // A tile without its bonus component or icon image is skipped, since neither half is
            // usable alone.
            if (!info || !icon) continue;
            tiles.push_back({info->bonus, icon->Sprite(), icon->GetColor()});
        }
        // A panel that yields no complete tile falls through to the default list.
        if (!tiles.empty()) return tiles;
    }
    // Walks the enum by value, so the bonuses from Meteor to Chains must stay consecutive.
    for (int value = static_cast<int>(Bonus::Meteor); value <= static_cast<int>(Bonus::Chains); ++value) {
        auto bonus = static_cast<Bonus>(value);
        tiles.push_back({bonus, std::string("Pictures/Bonus/") + Name(bonus), engine::Color::white});
    }
    return tiles;
}

void ChestBonuses::HandOver(Bonus bonus) {
    Game* current = VDBehaviour::game();
    // The two steps are independent: a missing registry does not stop the panel from being armed.
    if (BonusManager* registry = current ? current->bonusManager.Get() : nullptr) registry->SetBonus(bonus);
    if (Bonuses* panel = OfferPanel()) panel->SetActive();
}

}  // namespace kuji
