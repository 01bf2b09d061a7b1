/*
 * Drives the game through its states. setState stores the new state, tells the subscribers and
 * then runs the matching Enter method, which reports to the services, hides all menus and displays
 * its own. Entering Home also calls Reset, which replaces the level map and sets up the character,
 * so the level is already built when Playing begins. Most menu and service references are checked
 * before use, so a scene may leave those out.
 */
#include "game/flow/Game.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "game/bonuses/BonusManager.h"
#include "game/bonuses/UIBonus.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuCodes.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuUpgrade.h"
#include "game/menus/MenuWin.h"
#include "game/player/Player.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"

namespace kuji {

using Vandrel::GameUtils::VDManager;

const char* ToString(Game::States state) {
    switch (state) {
        case Game::States::None: return "None";
        case Game::States::Home: return "Home";
        case Game::States::Playing: return "Playing";
        case Game::States::Lose: return "Lose";
        case Game::States::Win: return "Win";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "?";
}

void Game::Start() {
    Game* current = game();
    if (!current) return;
    // The first state is None, so this counts as a change and runs the whole Home transition,
    // including the first map build.
    current->setState(States::Home);
}

void Game::setState(States value) {
    if (value == _state) return;
    // Stored before the event is raised, so a handler that reads state() sees the new value, and
    // one that sets the same value again returns at the check above instead of recursing.
    _state = value;
    onStateChanged.Invoke(value);
    // A handler that moved the state on has run the newer transition already; this one's
    // menus and notices are stale.
    if (_state != value) return;
    switch (value) {
        case States::Home: EnterHome(); break;
        case States::Playing: EnterPlaying(); break;
        case States::Lose: EnterLose(); break;
        case States::Win: EnterWin(); break;
        case States::None: break;
    }
}

void Game::EnterHome() {
    HideAllMenus();
    if (menuHome) menuHome->Display();
    // Has to come before Init and the bonus reset, so that both run with the new level's map in
    // place rather than the old one.
    Reset();
    if (menuHome) menuHome->Init();
    if (bonusUI) bonusUI->Reset();
}

void Game::EnterPlaying() {
    if (VDManager* services = vdManager()) services->OnGameStarted(dataManager()->GetLevel());
    HideAllMenus();
    if (menuGame) {
        menuGame->Display();
        if (menuGame->coinDisplay) menuGame->coinDisplay->DisplayCoins();
    }
}

void Game::EnterLose() {
    if (VDManager* services = vdManager()) services->OnGameFinished(false, 0);
    HideAllMenus();
    if (menuLose) menuLose->Display();
    PlayEffect("Lose");
}

void Game::EnterWin() {
    resourcesManager()->mapLast = nullptr;
    if (VDManager* services = vdManager()) services->OnGameFinished(true, 0);
    // The level number moves on only after the win has been reported. The map just won stays in
    // the scene until the next Reset replaces it.
    dataManager()->NextLevel();
    HideAllMenus();
    if (menuWin) menuWin->Display();
    PlayEffect("Win");
}

void Game::PlayEffect(const std::string& name) {
    if (VDManager* services = vdManager())
        if (services->soundManager) services->soundManager->PlayEffect(name, 1.0f, "", 0.03f);
}

void Game::HideAllMenus() {
    // A new menu has to be added here as well, or it stays on screen when the state changes.
    if (menuHome) menuHome->Hide();
    if (menuGame) menuGame->Hide();
    if (menuLose) menuLose->Hide();
    if (menuWin) menuWin->Hide();
    if (menuSkins) menuSkins->Hide();
    if (menuUpgrade) menuUpgrade->Hide();
    if (menuChest) menuChest->Hide();
    if (menuCodes) menuCodes->Hide();
}

void Game::Reset() {
    // Walking by index relies on Destroy being deferred: the children stay in the list until the
    // end of the frame, so the indices do not shift during the loop.
    if (engine::Node* bin = trash.Get())
        for (size_t i = 0; i < bin->ChildCount(); ++i) engine::Destroy(bin->Child(i));
    if (Map* old = map.Get()) engine::Destroy(old->GetNode());
    // Cleared at once, because the old map's node outlives this call and the field would otherwise
    // still lead to it if no template is found below.
    map = nullptr;
    const auto loading = std::chrono::steady_clock::now();
    if (Map* chosen = resourcesManager()->GetMap()) {
        // The template itself is left untouched; the level plays on a copy placed under the game's
        // own node.
        engine::Node* copy = engine::Instantiate(*chosen->GetNode(), GetNode());
        map = copy->GetComponent<Map>();
        // The template's first read and the copy with its navigation mesh: the wait before a level.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loading).count();
        char line[96];
        // The size limit cuts a long template name short: at most 95 characters and the terminator
        // fit.
        std::snprintf(line, sizeof line, "level %d loaded in %.1f ms (%s)", dataManager()->GetLevel(), ms,
                      chosen->GetNode()->Name().c_str());
        engine::Log::Info(line);
    } else {
        engine::Log::Error("Game: no map template for level " + std::to_string(dataManager()->GetLevel()));
    }
    // Runs even when no map was found, so the character is set up in either case.
    if (Player* rig = player()) rig->InitCharacter();
}

// Does the bookkeeping of a win without changing the state, so no menu switches, no state handler
// runs and the current map stays until Reset is called.
void Game::Next() {
    resourcesManager()->mapLast = nullptr;
    if (VDManager* services = vdManager()) services->OnGameFinished(true, 0);
    dataManager()->NextLevel();
}

KUJI_REGISTER_COMPONENT(Game) {
    type.Base<VDBehaviour>()
        .Field("menuHome", &Game::menuHome)
        .Field("menuGame", &Game::menuGame)
        .Field("menuLose", &Game::menuLose)
        .Field("menuWin", &Game::menuWin)
        .Field("menuSkins", &Game::menuSkins)
        .Field("menuUpgrade", &Game::menuUpgrade)
        .Field("menuChest", &Game::menuChest)
        .Field("menuCodes", &Game::menuCodes)
        .Field("trash", &Game::trash)
        .Field("bonusManager", &Game::bonusManager)
        .Field("bonusUI", &Game::bonusUI)
        .Operation("Reset", &Game::Reset)
        .Operation("Next", &Game::Next);
}

}  // namespace kuji
