/*
 * Follows the registry getters of VDBehaviour to the objects a level prop needs, testing each link
 * for null before using it. The game leads to the map, the leftovers and the menus, the player rig
 * to the character and its cues, and the service manager to sound and vibration. Nothing is cached
 * here, so a caller gets what the registry holds at that moment.
 */
#include "game/enemies/LevelServices.h"

#include "engine/core/Node.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/framework/VDBehaviour.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji::level {

engine::Node* Trash() {
    Game* current = VDBehaviour::game();
    return current ? current->trash.Get() : nullptr;
}

Map* CurrentMap() {
    Game* current = VDBehaviour::game();
    return current ? current->map.Get() : nullptr;
}

Character* Hero() {
    Player* rig = VDBehaviour::player();
    return rig ? rig->GetCharacter() : nullptr;
}

engine::Node* PlayerCharacter() {
    Character* character = Hero();
    return character ? character->GetNode() : nullptr;
}

SoundCharacter* Cues() {
    Player* rig = VDBehaviour::player();
    // Of takes the rig by reference, so the null test has to come first.
    return rig ? SoundCharacter::Of(*rig) : nullptr;
}

Vandrel::GameUtils::SoundManager* Sounds() {
    Vandrel::GameUtils::VDManager* services = VDBehaviour::vdManager();
    return services ? services->soundManager.Get() : nullptr;
}

Vandrel::GameUtils::VibrationManager* Vibrations() {
    Vandrel::GameUtils::VDManager* services = VDBehaviour::vdManager();
    return services ? services->vibrationManager.Get() : nullptr;
}

MenuGame* InGameScreen() {
    Game* current = VDBehaviour::game();
    return current ? current->menuGame.Get() : nullptr;
}

CoinDisplay* InGameCoins() {
    MenuGame* screen = InGameScreen();
    return screen ? screen->coinDisplay.Get() : nullptr;
}

void TakePlaceOf(engine::Node& plain, engine::Node* variant) {
    if (!variant) return;
    // The parent is read while the plain object is still in place; after the move below, the
    // variant would land among the leftovers as well.
    variant->SetParent(plain.Parent());
    variant->SetActive(true);
    plain.SetActive(false);
    // Without a game there is no place for leftovers, and the plain object stays where it was,
    // switched off.
    if (engine::Node* trash = Trash()) plain.SetParent(trash);
}

}  // namespace kuji::level
