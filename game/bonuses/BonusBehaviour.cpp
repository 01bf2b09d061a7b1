/*
 * Waits for the game to enter Playing, then turns the bonus registry into what the level offers.
 * Launch lets the chest add its bonuses, ReadRegistry copies the registry into the flags, and the
 * flags go to the game menu and to the player rig. They are a snapshot: a bonus set later has no
 * effect until SetBonusesBehaviours runs again.
 */
#include "game/bonuses/BonusBehaviour.h"

#include "engine/core/Serialization.h"
#include "game/bonuses/BonusManager.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/player/Player.h"

namespace kuji {

void BonusBehaviour::Start() {
    if (Game* current = game()) {
        // The Game subscribed to is remembered, so OnDestroy unsubscribes from that same object
        // even if game() has changed by then.
        _subscribedTo = current;
        _subscription = current->onStateChanged.Subscribe([this](Game::States state) { Launch(state); });
    }
}

void BonusBehaviour::OnDestroy() {
    if (Game* current = _subscribedTo.Get()) current->onStateChanged.Unsubscribe(_subscription);
    _subscribedTo = nullptr;
    VDBehaviour::OnDestroy();
}

void BonusBehaviour::Launch(Game::States state) {
    if (state != Game::States::Playing) return;
    // Bonuses won in the chest join the registry first, so they play this level too.
    if (Game* current = game())
        if (MenuChest* chest = current->menuChest.Get()) chest->SetBonuses();
    SetBonusesBehaviours();
}

void BonusBehaviour::SetBonusesBehaviours() {
    ReadRegistry();
    Game* current = game();
    // The menu receives the false flags as well as the true ones, so a bonus that is off is also
    // passed on.
    if (MenuGame* menu = current ? current->menuGame.Get() : nullptr) {
        menu->SetMeteor(_meteor);
        menu->SetIceBall(_iceBall);
        menu->SetGift(_gift);
        menu->SetEdoTensei(_edoTensei);
        menu->SetChains(_chains);
    }
    CreateSummons();
}

void BonusBehaviour::ReadRegistry() {
    Game* current = game();
    const BonusManager* registry = current ? current->bonusManager.Get() : nullptr;
    // Without a registry every flag becomes false, so nothing from an earlier read survives.
    auto on = [registry](BonusManager::Bonus bonus) { return registry && registry->GetBonus(bonus); };
    using Bonus = BonusManager::Bonus;
    _meteor = on(Bonus::Meteor);
    _iceBall = on(Bonus::IceBall);
    _dog = on(Bonus::Dog);
    _bear = on(Bonus::Bear);
    _gift = on(Bonus::Gift);
    _edoTensei = on(Bonus::EdoTensei);
    _tnTurkey = on(Bonus::TnTurkey);
    _monkeys = on(Bonus::MonkeyGang);
    _moskito = on(Bonus::Moskito);
    _chains = on(Bonus::Chains);
}

// The companions are the rig's to create, in this order.
void BonusBehaviour::CreateSummons() {
    Player* rig = player();
    if (!rig) return;
    // Each row pairs a flag with the rig method that serves it; a new summon needs a row here and
    // a read in ReadRegistry.
    const std::pair<bool, void (Player::*)()> summons[] = {
        {_moskito, &Player::CreateMoskito}, {_monkeys, &Player::CreateMonkeyGang}, {_dog, &Player::CreateDog},
        {_bear, &Player::CreateBear},       {_tnTurkey, &Player::CreateTurkey},
    };
    for (const auto& [wanted, create] : summons)
        if (wanted) (rig->*create)();
}

KUJI_REGISTER_COMPONENT(BonusBehaviour) {
    type.Base<VDBehaviour>().Operation("SetBonusesBehaviours", &BonusBehaviour::SetBonusesBehaviours);
}

}  // namespace kuji
