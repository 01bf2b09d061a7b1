#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/flow/Experiments.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;
class MenuSkins;
class MenuUpgrade;
class MenuChest;
class MenuCodes;
class Map;
class BonusManager;
class UIBonus;

// The central controller: the one game state, the menus it switches, and the level map it builds.
class Game : public VDBehaviour {
public:
    enum class States { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

    States state() const { return _state; }
    // Writing a new value runs its transition; writing the current value does nothing.
    void setState(States value);

    void Reset();
    void HideAllMenus();
    void Next();

    // Experiment switches: all off unless a run turns one on (see Experiments).
    bool AbPlaceHolder() const { return false; }
    bool AbUltimatePower() const { return Experiments::IsOn(Experiments::ULTIMATE); }
    bool AbBonusMap() const { return false; }
    bool AbNewBonus() const { return false; }
    bool AbAutoAim() const { return false; }
    bool AbFreeSkip() const { return false; }
    bool Ab4buttonRewarded() const { return false; }

    engine::Ref<MenuHome> menuHome;
    engine::Ref<MenuGame> menuGame;
    engine::Ref<MenuLose> menuLose;
    engine::Ref<MenuWin> menuWin;
    engine::Ref<MenuSkins> menuSkins;
    engine::Ref<MenuUpgrade> menuUpgrade;
    engine::Ref<MenuChest> menuChest;
    engine::Ref<MenuCodes> menuCodes;
    engine::Ref<engine::Node> trash;
    engine::Ref<Map> map;
    engine::Ref<BonusManager> bonusManager;
    engine::Ref<UIBonus> bonusUI;

    engine::Event<States> onStateChanged;

    void Start() override;

private:
    void EnterHome();
    void EnterPlaying();
    void EnterLose();
    void EnterWin();
    void PlayEffect(const std::string& name);

    States _state = States::None;
};

const char* ToString(Game::States state);

}  // namespace kuji
