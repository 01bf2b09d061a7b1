/*
 * Runs the two-tile bonus offer from draw to reward. Reset hides the tiles and collects their
 * data, Activate then draws two by weight, shows them and binds their buttons, and TakeSlot writes
 * the bonus to the registry once the advertisement was watched. Reset has to run before Activate,
 * because it alone fills _bonusInfos, which holds the weights. _bValidate and _bonusInfos run in
 * parallel: a tile number means the same tile in both, and bonusIndexes holds the tile number
 * drawn for each slot.
 */
#include "game/bonuses/Bonuses.h"

#include <algorithm>

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bonuses/BonusActivation.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {

// White with zero alpha, the invisible start of the fade-in.
const engine::Color CLEAR{1.0f, 1.0f, 1.0f, 0.0f};
const engine::Color GREEN{0.0f, 1.0f, 0.0f, 1.0f};

void Show(engine::Node* node, bool on) {
    if (node) node->SetActive(on);
}

BonusManager* Registry() {
    Game* current = VDBehaviour::game();
    return current ? current->bonusManager.Get() : nullptr;
}

}  // namespace

void Bonuses::Awake() {
    VDBehaviour::Awake();
    CollectTiles();
    for (const engine::Ref<engine::Node>& badge : newBonuses) Show(badge.Get(), false);
}

// The tiles are the buttons under bParent that are switched on when the panel is created. The
// panel starts hidden, so the home screen may reset it before its creation: the first use
// collects them then.
void Bonuses::CollectTiles() {
    // Without bParent the flag stays unset, so a later call tries again.
    if (_collected || !bParent) return;
    _collected = true;
    // This must happen before Reset hides the tiles, since a tile that is switched off is left out
    // for good.
    for (engine::Button* button : bParent->GetComponentsInChildren<engine::Button>(true))
        if (button->GetNode()->ActiveSelf()) _bValidate.emplace_back(button);
}

const std::vector<engine::Ref<engine::Button>>& Bonuses::Tiles() {
    CollectTiles();
    return _bValidate;
}

// Null stands both for a number outside the list and for a tile without a BonusActivation, so
// callers need just one check.
BonusActivation* Bonuses::InfoOf(int tile) const {
    if (tile < 0 || tile >= static_cast<int>(_bonusInfos.size())) return nullptr;
    return _bonusInfos[static_cast<size_t>(tile)].Get();
}

void Bonuses::Reset() {
    CollectTiles();
    // The counter moves only while a bonus is active, so it is odd exactly during the carry-over.
    // A bonus taken at 0 makes the next Reset count to 1 and return early; the one after counts to
    // 2, drops the active flag and clears everything.
    if (_bonusActive) ++_currentTimeBonusActive;
    if (_currentTimeBonusActive % 2 == 0) _bonusActive = false;
    else if (_bonusActive) return;  // carried over: registry, tiles and markers stay
    if (BonusManager* registry = Registry()) registry->ResetBonuses();
    _bonusInfos.clear();
    for (const engine::Ref<engine::Button>& button : _bValidate) {
        BonusActivation* info = button ? button->GetNode()->GetComponent<BonusActivation>() : nullptr;
        // A tile without the component still adds an empty entry, otherwise the numbers of the
        // later tiles would shift against _bValidate.
        _bonusInfos.emplace_back(info);
        if (info) info->Reset();
    }
    for (const engine::Ref<engine::Button>& button : _bValidate)
        if (button) Show(button->GetNode(), false);
}

void Bonuses::Activate() {
    CollectTiles();
    if (_bValidate.empty()) return;
    // The draw comes before BindTiles, which reads the bonusIndexes it fills.
    SelectTwoBonuses();
    if (bNo) Show(bNo->GetNode(), false);
    if (bPlay) Show(bPlay->GetNode(), false);
    BindTiles();
    BindDecline();
    // A timer left from an earlier offer would bring the decline button in too soon.
    CancelInvoke("ActivateNo");
    Invoke("ActivateNo", NO_BUTTON_DELAY);
}

void Bonuses::ActivateLastBonus(Bonus prevBonus) {
    // None has a slot in the registry, so without this test it would be stored as a bonus that is
    // on.
    if (prevBonus == Bonus::None) return;
    if (BonusManager* registry = Registry()) registry->SetBonus(prevBonus);
}

void Bonuses::SetActive() { _bonusActive = true; }

// Draws a number below the summed chances and returns the first tile whose running total reaches
// it. With chances 10, 20 and 10 the sum is 40; a draw of 25 passes tile 0 at 10 and stops at tile
// 1, where the total is 30. Negative chances count as zero, and with no weight at all the result
// is 0.
int Bonuses::SelectIndex() const {
    int sum = 0;
    for (const engine::Ref<BonusActivation>& info : _bonusInfos)
        if (info) sum += std::max(0, info->chance);
    int r = sum > 0 ? engine::Random::Range(0, sum) : 0;
    int running = 0;
    for (size_t i = 0; i < _bonusInfos.size(); ++i) {
        if (const BonusActivation* info = _bonusInfos[i].Get()) running += std::max(0, info->chance);
        if (running >= r) return static_cast<int>(i);
    }
    return 0;
}

void Bonuses::SelectTwoBonuses() {
    int first = SelectIndex();
    int second = SelectIndex();
    // Slot 0 has to be settled first, because slot 1 is checked against it to keep the two tiles
    // apart.
    EnableBonus(0, first);
    EnableBonus(1, second);
}

bool Bonuses::Eligible(int slot, int tile) const {
    // Slot 0 skips this test, as bonusIndexes[0] still holds the tile of the previous offer at
    // that point.
    if (slot != 0 && tile == bonusIndexes[0]) return false;
    Game* current = game();
    Map* map = current ? current->map.Get() : nullptr;
    const BonusActivation* info = InfoOf(tile);
    // With no map or no tile data there is no exclusion to apply, so the tile passes.
    if (!map || !info) return true;
    const auto& excluded = map->excludedBonus;
    return std::find(excluded.begin(), excluded.end(), info->bonus) == excluded.end();
}

// Redraws until a tile fits the slot. Every redraw can land anywhere, so a panel with at least
// two eligible tiles always ends; with fewer the attempts are capped and the last draw stands,
// since an endless loop would freeze the home screen.
void Bonuses::EnableBonus(int activatedBonus, int bonusIndex) {
    int count = static_cast<int>(_bValidate.size());
    // An empty list would make the modulo below divide by zero.
    if (count == 0 || activatedBonus < 0 || activatedBonus > 1) return;
    constexpr int MAX_DRAWS = 1000;
    int tile = bonusIndex % count;
    for (int draw = 0; draw < MAX_DRAWS && !Eligible(activatedBonus, tile); ++draw) tile = SelectIndex() % count;
    bonusIndexes[static_cast<size_t>(activatedBonus)] = tile;
    if (engine::Button* button = _bValidate[static_cast<size_t>(tile)].Get()) Show(button->GetNode(), true);
}

void Bonuses::BindTiles() {
    // All tiles are cleared, not just the two drawn, so no handler from an earlier offer remains
    // on a button.
    for (const engine::Ref<engine::Button>& button : _bValidate)
        if (button) button->RemoveAllListeners();
    // The handler keeps the slot rather than the tile; TakeSlot looks the tile up when it needs
    // it. Indexing _bValidate relies on Activate having turned away an empty list.
    for (int slot = 0; slot < 2; ++slot)
        if (engine::Button* button = _bValidate[static_cast<size_t>(bonusIndexes[static_cast<size_t>(slot)])].Get())
            button->AddListener([this, slot] { TakeSlot(slot); }, this);
}

void Bonuses::BindDecline() {
    engine::Button* no = bNo.Get();
    if (!no) return;
    no->RemoveAllListeners();
    no->AddListener(
        [] {
            auto* services = vdManager();
            if (!services || !services->adsManager) return;
            // Play starts from the callback, so the state changes when the advertisement service
            // reports back and not at the press.
            services->adsManager->ShowInterstitial(
                [] {
                    if (Game* current = game()) current->setState(Game::States::Playing);
                    if (auto* sounds = vdManager()) sounds->soundManager->PlayEffect("Pop", 1.0f, "", 0.03f);
                },
                -1.0f, false);
        },
        this);
}

void Bonuses::TakeSlot(int slot) {
    auto* services = vdManager();
    if (!services || !services->adsManager) return;
    // The callback can arrive after the panel is gone, so it holds a reference it can test instead
    // of a bare this.
    engine::Ref<Bonuses> self = this;
    services->adsManager->ShowRewarded([self, slot](bool watched) {
        Bonuses* panel = self.Get();
        // An advertisement that was not watched changes nothing: the offer and the pending decline
        // timer stay as they are.
        if (!watched || !panel) return;
        // Stops a decline button that is still to come; the one already on screen is hidden
        // further down.
        panel->CancelInvoke("ActivateNo");
        BonusActivation* info = panel->InfoOf(panel->bonusIndexes[static_cast<size_t>(slot)]);
        if (info) {
            if (BonusManager* registry = Registry()) registry->SetBonus(info->bonus);
            info->Activated();
        }
        if (panel->bNo) Show(panel->bNo->GetNode(), false);
        panel->Activate(panel->bPlay.Get());
        // Tells the next Reset to carry the bonus over instead of clearing it.
        panel->_bonusActive = true;
    });
}

void Bonuses::ActivateNo() { Activate(bNo.Get()); }

void Bonuses::Activate(engine::Button* button) {
    if (!button) return;
    engine::Node* node = button->GetNode();
    engine::Image* picture = node->GetComponent<engine::Image>();
    engine::Text* label = node->GetComponentInChildren<engine::Text>(true);
    if (picture) {
        // The colour is cleared before the node is switched on at the end, so the button never
        // appears for a moment in its old colour.
        picture->SetColor(CLEAR);
        engine::tween::To(
            picture, [picture] { return picture->GetColor(); },
            [picture](const engine::Color& color) { picture->SetColor(color); }, GREEN, FADE_DURATION);
    }
    if (label) {
        label->SetColor(CLEAR);
        engine::tween::To(
            label, [label] { return label->GetColor(); }, [label](const engine::Color& color) { label->SetColor(color); },
            engine::Color::white, FADE_DURATION);
    }
    Show(node, true);
}

// Touches the badges only; the registry stays as it is.
void Bonuses::SetBonuses() {
    for (const engine::Ref<engine::Node>& badge : newBonuses) Show(badge.Get(), false);
}

// ActivateNo is registered under the same string that Activate gives to Invoke and CancelInvoke,
// so a rename has to change them together.
KUJI_REGISTER_COMPONENT(Bonuses) {
    type.Base<VDBehaviour>()
        .Field("bNo", &Bonuses::bNo)
        .Field("bPlay", &Bonuses::bPlay)
        .Field("bParent", &Bonuses::bParent)
        .Field("newBonuses", &Bonuses::newBonuses)
        .Operation("Reset", &Bonuses::Reset)
        .Operation("ActivateNo", &Bonuses::ActivateNo)
        .Operation("SetActive", &Bonuses::SetActive);
}

}  // namespace kuji
