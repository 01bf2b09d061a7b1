#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "game/bonuses/BonusManager.h"

namespace kuji {

// What the reward chest needs from the home screen's bonus offer and from the bonus registry:
// each bonus's icon as its offer tile shows it, and handing a won bonus over when a level starts.
// Tests put a recording double in its place.
class ChestBonuses {
public:
    using Bonus = BonusManager::Bonus;

    // A bonus's icon as an offer tile shows it (the tile's icon image: picture and tint).
    struct Tile {
        Bonus bonus = Bonus::None;
        std::string sprite;
        engine::Color color = engine::Color::white;
    };

    virtual ~ChestBonuses() = default;

    // Every offer tile of the home screen's bonus panel (its icon is the tile's child 1); with no
    // panel, one per bonus from Meteor to Chains with the bonus's own picture.
    virtual std::vector<Tile> CollectTiles() const;
    // Arms the home screen's bonus panel and gives `bonus` to the registry for the coming level.
    virtual void HandOver(Bonus bonus);

    static const char* Name(Bonus bonus);
};

}  // namespace kuji
