#include "game/menus/ChestBonuses.h"

#include "engine/core/Log.h"

namespace kuji {

const char* ChestBonuses::Name(Bonus bonus) {
    switch (bonus) {
        case Bonus::None: return "None";
        case Bonus::Meteor: return "Meteor";
        case Bonus::IceBall: return "IceBall";
        case Bonus::Dog: return "Dog";
        case Bonus::Bear: return "Bear";
        case Bonus::Gift: return "Gift";
        case Bonus::EdoTensei: return "EdoTensei";
        case Bonus::TnTurkey: return "TnTurkey";
        case Bonus::MonkeyGang: return "MonkeyGang";
        case Bonus::Moskito: return "Moskito";
        case Bonus::Chains: return "Chains";
        case Bonus::Count: return "Count";
    }
    return "?";
}

std::vector<ChestBonuses::Tile> ChestBonuses::CollectTiles() const {
    std::vector<Tile> tiles;
    for (int value = static_cast<int>(Bonus::Meteor); value <= static_cast<int>(Bonus::Chains); ++value) {
        auto bonus = static_cast<Bonus>(value);
        tiles.push_back({bonus, std::string("Pictures/Bonus/") + Name(bonus), engine::Color::white});
    }
    return tiles;
}

void ChestBonuses::HandOver(Bonus bonus) {
    engine::Log::Warning(std::string("[CHEST] no bonus registry yet: ") + Name(bonus) + " is not delivered");
}

}  // namespace kuji
