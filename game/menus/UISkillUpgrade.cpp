/*
 * Fills a skill's row from the stored level and the skill's record, and sells the next level.
 * Setup dresses the entries and attaches the taps; a tap runs Buy, which takes the coin or the
 * advertisement path, and both end in UpgradeSkill, which stores the level and redraws the entries
 * it affects. Update separately repaints the entry for sale against the current coins, and does
 * nothing until Setup has run.
 */
#include "game/menus/UISkillUpgrade.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/DataManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuAds.h"
#include "game/menus/MenuUpgrade.h"
#include "game/menus/UISkillLevel.h"
#include "game/player/SkillDatas.h"
#include "game/player/UpgradesManager.h"

namespace kuji {

namespace tw = engine::tween;

namespace {

void Show(engine::Component* component, bool on) {
    if (component) component->GetNode()->SetActive(on);
}

// Looks at the node's own switch only, not at its parents; a missing control counts as hidden.
bool Shown(engine::Component* component) { return component && component->GetNode()->ActiveSelf(); }

// Reads the leading number of the label: "250" gives 250. Text that doesn't start with a number
// leaves 0, which any non-negative purse can afford.
int PriceShown(const engine::Text& text) {
    int price = 0;
    const std::string& shown = text.GetText();
    std::from_chars(shown.data(), shown.data() + shown.size(), price);
    return price;
}

const SkillDatas& DatasOf(const std::string& skill) {
    // Callers keep a reference, so the fallback is a static record that outlives the call. It has
    // no prices, so no entry is shown or sold.
    static const SkillDatas NONE;
    UpgradesManager* upgrades = VDBehaviour::upgradesManager();
    return upgrades ? upgrades->GetDatas(skill) : NONE;
}

}  // namespace

UISkillLevel* UISkillUpgrade::Level(int index) const {
    if (index < 0 || index >= static_cast<int>(_levels.size())) return nullptr;
    return _levels[static_cast<size_t>(index)].Get();
}

// The shorter list decides: four entries with three prices give 3.
int UISkillUpgrade::EntryCount(const SkillDatas& datas) const {
    return std::min(static_cast<int>(_levels.size()), static_cast<int>(datas.prices.size()));
}

void UISkillUpgrade::Setup(const std::string& skill) {
    if (_levels.empty())
        for (UISkillLevel* entry : GetNode()->GetComponentsInChildren<UISkillLevel>(false)) _levels.emplace_back(entry);
    _skill = skill;
    _isSetup = true;
    DataManager* data = dataManager();
    _level = data ? data->GetSkillLevel(skill) : 0;
    const SkillDatas& datas = DatasOf(skill);
    int entries = EntryCount(datas);
    for (int c = 0; c < static_cast<int>(_levels.size()); ++c) {
        UISkillLevel* entry = Level(c);
        if (!entry) continue;
        // A level the record has no price for cannot be shown or sold.
        entry->GetNode()->SetActive(c < entries);
        if (c >= entries) continue;
        SetupLevel(c, datas);
        // Every level not yet owned gets its listener now, not just the next one, because
        // SetupLevel later reveals buttons without attaching anything. With _level 1 and four
        // entries, 2 and 3 are wired, though 3 stays hidden until 2 is bought.
        if (_level < c && entry->bBuy) entry->bBuy->AddListener([this, c] { Buy(c); }, this);
    }
}

// Derives the entry's look from _level, which must be up to date. With _level 1, entries 0 and 1
// show the owned overlay, 2 shows the buy controls, and 3 shows neither.
void UISkillUpgrade::SetupLevel(int currentLvl, const SkillDatas& datas) {
    UISkillLevel* entry = Level(currentLvl);
    if (!entry || currentLvl >= static_cast<int>(datas.prices.size())) return;
    int next = _level + 1;
    if (currentLvl == next && entry->iReward) {
        engine::Node* badge = entry->iReward->GetNode();
        // The old pulse is killed first so that a redraw doesn't leave two endless tweens on one
        // badge. Whether the badge is visible is decided in ShowAffordability.
        tw::Kill(badge);
        tw::Scale(badge, 1.1f, 0.5f).SetEase(tw::Ease::OutElastic).SetLoops(-1, tw::LoopType::Yoyo);
    }
    // The picture list may be shorter than the price list; the entry then keeps its picture.
    if (entry->iSkill && currentLvl < static_cast<int>(datas.sprites.size()))
        entry->iSkill->SetSprite(datas.sprites[static_cast<size_t>(currentLvl)]);
    if (entry->tPrice) entry->tPrice->SetText(std::to_string(datas.prices[static_cast<size_t>(currentLvl)]));
    Show(entry->bBuy.Get(), currentLvl == next);
    Show(entry->iBuy.Get(), currentLvl == next);
    Show(entry->iLock.Get(), _level >= currentLvl);
}

bool UISkillUpgrade::HasEnoughGold(int price) const {
    DataManager* data = dataManager();
    return data && data->GetCoins() >= price;
}

// With enough coins, the price is taken only when the interstitial's callback arrives. Otherwise a
// completed rewarded advertisement gives the level without touching the coins, and an unrewarded
// one changes nothing.
void UISkillUpgrade::Buy(int level) {
    const SkillDatas& datas = DatasOf(_skill);
    if (level >= static_cast<int>(datas.prices.size())) return;
    int price = datas.prices[static_cast<size_t>(level)];
    // The callbacks can outlast the row, so they hold a Ref and check it. They also look the
    // record up again by _skill instead of keeping the reference from here.
    engine::Ref<UISkillUpgrade> self(this);
    if (HasEnoughGold(price)) {
        MenuAds::Interstitial([self, level, price] {
            UISkillUpgrade* row = self.Get();
            DataManager* data = dataManager();
            if (!row || !data) return;
            data->SetCoins(data->GetCoins() - price);
            if (auto* screen = row->GetNode()->GetComponentInParent<MenuUpgrade>())
                if (screen->coinDisplay) screen->coinDisplay->GainCoins(-price);
            row->UpgradeSkill(level, DatasOf(row->_skill));
        });
    } else {
        MenuAds::Rewarded([self, level](bool rewarded) {
            if (UISkillUpgrade* row = self.Get(); row && rewarded) row->UpgradeSkill(level, DatasOf(row->_skill));
        });
    }
}

void UISkillUpgrade::UpgradeSkill(int lvl, const SkillDatas& skillDatas) {
    if (DataManager* data = dataManager()) data->SetSkillLevel(_skill, lvl);
    // Set before the redraws, which compare against it: after buying 2, entry 2 turns owned and
    // entry 3 goes on sale. The last level has no follower to redraw.
    _level = lvl;
    SetupLevel(lvl, skillDatas);
    if (lvl + 1 < EntryCount(skillDatas)) SetupLevel(lvl + 1, skillDatas);
}

void UISkillUpgrade::Start() {
    // The row starts after Setup: from here on _level counts only the upgrades of this visit,
    // which is what the affordability display below goes by.
    _level = 0;
}

void UISkillUpgrade::Update() {
    if (!_isSetup || _level > 2) return;
    DataManager* data = dataManager();
    int coins = data ? data->GetCoins() : 0;
    for (const engine::Ref<UISkillLevel>& level : _levels)
        if (UISkillLevel* entry = level.Get()) ShowAffordability(*entry, coins);
}

// Takes the buy highlight as the sign that an entry is for sale, so it doesn't depend on _level.
// At a price of 250, 200 coins show the advertisement badge and dim the price; exactly 250 hides
// the badge and restores full alpha.
void UISkillUpgrade::ShowAffordability(UISkillLevel& entry, int coins) {
    if (!Shown(entry.iBuy.Get())) {
        Show(entry.iReward.Get(), false);
        return;
    }
    engine::Text* price = entry.tPrice.Get();
    bool coinsShort = price && coins < PriceShown(*price);
    Show(entry.iReward.Get(), coinsShort);
    if (price) price->SetAlpha(coinsShort ? DIMMED_PRICE_ALPHA : 1.0f);
}

KUJI_REGISTER_COMPONENT(UISkillUpgrade) {
    type.Base<VDBehaviour>()
        .Field("iBg", &UISkillUpgrade::iBg)
        .Field("skillName", &UISkillUpgrade::skillName)
        .Operation("Setup", &UISkillUpgrade::Setup);
}

}  // namespace kuji
