#pragma once
// Shortcuts to the game objects that level props and timers reach through the registry. Each
// one reads as null when the registry slot (or what it leads to) is empty.
#include <string_view>

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace Vandrel::GameUtils {
class SoundManager;
class VibrationManager;
}  // namespace Vandrel::GameUtils

namespace kuji {

class Character;
class CoinDisplay;
class Map;
class MenuGame;
class SoundCharacter;

namespace level {

// Where the level's leftovers go: copies, loose pieces, summons; cleared with the level.
engine::Node* Trash();
// The map being played.
Map* CurrentMap();
// The ninja the player plays, and its node.
Character* Hero();
engine::Node* PlayerCharacter();
// The rig's sound cues.
SoundCharacter* Cues();
Vandrel::GameUtils::SoundManager* Sounds();
Vandrel::GameUtils::VibrationManager* Vibrations();
MenuGame* InGameScreen();
CoinDisplay* InGameCoins();

// Puts `variant` in `plain`'s place: moved under its parent and shown, while the plain object
// is switched off and set aside under the level's leftovers, so that it holds no stage back.
// Nothing changes without a variant.
void TakePlaceOf(engine::Node& plain, engine::Node* variant);

}  // namespace level
}  // namespace kuji
