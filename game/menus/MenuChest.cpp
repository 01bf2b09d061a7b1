/*
 * Runs a visit to the reward chest. Display clears the level, picks a locked skin and arms the
 * scrolls; a tap leads to UnlockGift, which draws the random values, dresses the widget and hands
 * it two callbacks: OnGift's function pays the prize and raises click, EndOfOpening brings the
 * buttons back. SetupGiftUi and OnGift's function both read click through PrizeFor, so picture and
 * payment agree only if click does not change between them. Won bonuses wait in _bonusList until
 * SetBonuses hands them over.
 */
#include "game/menus/MenuChest.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/MenuAds.h"
#include "game/menus/MenuText.h"
#include "game/menus/UIScroll.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {

constexpr float GIFT_SCALE = 0.5f;
constexpr float BONUS_PREVIEW_SCALE = 0.75f;
constexpr float GIFT_TEXT_DELAY = 1.5f;
constexpr float FAINT_LABEL_ALPHA = 103.0f / 255.0f;

void Show(engine::Node* node, bool on) {
    if (node) node->SetActive(on);
}

void ShowButton(const engine::Ref<engine::Button>& button, bool on) {
    if (button) button->GetNode()->SetActive(on);
}

void SetScale(engine::Image* image, float scale) {
    if (image) image->GetNode()->SetLocalScale({scale, scale, 1.0f});
}

}  // namespace

engine::EngineLocal<int> MenuChest::LVL_RATE{5};

UIScroll* MenuChest::Scroll::Widget() const { return ui ? ui->GetComponent<UIScroll>() : nullptr; }

void MenuChest::Scroll::Describe(engine::RecordBuilder<Scroll>& b) {
    b.Field("button", &Scroll::button).Field("ui", &Scroll::ui);
}

// Depends on its arguments alone, so display and payment can each call it and reach the same
// prize. With opened = 2 an available skin wins whatever giveCoin says; without one, giveCoin
// picks coins or a bonus. From opened = 3 on the answer is Nothing.
MenuChest::Prize MenuChest::PrizeFor(int opened, bool giveCoin, bool skinAvailable) {
    switch (opened) {
        case 0: return Prize::Coins;
        case 1: return giveCoin ? Prize::Coins : Prize::Bonus;
        case 2:
            if (skinAvailable) return Prize::Skin;
            return giveCoin ? Prize::Coins : Prize::Bonus;
        default: return Prize::Nothing;
    }
}

void MenuChest::Awake() {
    AMenu::Awake();
    LVL_RATE = 3;
    _bonuses = _bonusSource->CollectTiles();
}

// A null source is replaced by a default ChestBonuses, so _bonusSource can be dereferenced
// elsewhere without a check. The tiles are collected again because the cached ones came from the
// previous source.
void MenuChest::SetBonusSource(std::shared_ptr<ChestBonuses> source) {
    _bonusSource = source ? std::move(source) : std::make_shared<ChestBonuses>();
    _bonuses = _bonusSource->CollectTiles();
}

void MenuChest::Start() {
    if (bNext) bNext->AddListener([this] { OnNext(); }, this);
    // Each listener keeps an index, not a pointer to its scroll; UnlockGift checks it against the
    // size of the list at the time of the tap.
    for (size_t i = 0; i < scrolls.size(); ++i)
        if (engine::Button* button = scrolls[i].button.Get())
            button->AddListener([this, i] { OnScrollTapped(static_cast<int>(i)); }, this);
}

void MenuChest::OnNext() {
    MenuAds::Interstitial([] {
        if (Game* current = game()) current->setState(Game::States::Home);
    });
}

void MenuChest::OnScrollTapped(int index) {
    if (click == 0) {
        UnlockGift(index);
        return;
    }
    // The answer may come later, so the callback holds a Ref and tests it before use instead of
    // capturing this. An unearned reward leaves click and the buttons as they were, and the scroll
    // can be tapped again.
    engine::Ref<MenuChest> self(this);
    MenuAds::Rewarded([self, index](bool rewarded) {
        if (MenuChest* chest = self.Get(); chest && rewarded) chest->UnlockGift(index);
    });
}

// ---- a visit -------------------------------------------------------------------------------

void MenuChest::Display() {
    AMenu::Display();
    // Must come before the background is copied: ClearScreen destroys the children of the trash
    // node, which is also where the copy goes.
    ClearScreen();
    if (engine::Node* bin = level::Trash(); bin && _background) engine::Instantiate(*_background, bin);
    // Drawn once per visit and kept, so the skin in the preview is the same one the third opening
    // gives. ShowPreview reads _skin and therefore has to follow.
    _skin = GetSkin();
    ShowPreview();
    for (Scroll& scroll : scrolls) {
        if (UIScroll* ui = scroll.Widget()) {
            // The widgets are reused from visit to visit, so each is rolled back to its unopened
            // state, and the amount label is hidden again because an earlier coin prize may have
            // left it showing.
            ui->Reset();
            ui->GetNode()->SetActive(true);
            if (ui->tGift) ui->tGift->GetNode()->SetActive(false);
        }
        if (engine::Button* button = scroll.button.Get()) {
            Show(button->GetNode()->Child(0), true);
            Show(button->GetNode()->Child(1), false);
            button->GetNode()->SetActive(true);
        }
    }
    // Makes the next tap free and restarts the prize sequence; both depend on this counter alone.
    click = 0;
    StyleNextButton(false);
    // Leaving is possible from the start (the faint label); openings hide it while they run.
    ShowButton(bNext, true);
}

void MenuChest::Hide() {
    AMenu::Hide();
    for (Scroll& scroll : scrolls)
        if (UIScroll* ui = scroll.Widget()) ui->GetNode()->SetActive(false);
}

// Removes what the last level left: the map's node and the children of the trash node are
// destroyed, while the hero's node is only put back to zero position and rotation. A missing hero,
// game or map skips just its own part.
void MenuChest::ClearScreen() {
    Character* character = level::Hero();
    if (character) Show(character->GetNode()->Child(3), false);
    if (Game* current = game()) {
        if (Map* level = current->map.Get()) engine::Destroy(level->GetNode());
        if (engine::Node* bin = current->trash.Get())
            for (size_t i = 0; i < bin->ChildCount(); ++i) engine::Destroy(bin->Child(i));
    }
    if (character) {
        character->GetNode()->SetLocalPosition(engine::Vec3{0.0f});
        character->GetNode()->SetLocalEulerAngles(engine::Vec3{0.0f});
    }
}

// Draws one of the characters still locked in the save. Null means that the catalogue or the save
// is missing, or that nothing is locked; the preview then turns to a bonus tile and the third
// opening to coins or a bonus.
Character* MenuChest::GetSkin() const {
    ResourcesManager* catalogue = resourcesManager();
    DataManager* data = dataManager();
    if (!catalogue || !data) return nullptr;
    std::vector<Character*> locked;
    for (const engine::Ref<Character>& character : catalogue->characters)
        if (Character* c = character.Get(); c && !data->IsUnlockCharacter(c->label)) locked.push_back(c);
    if (locked.empty()) return nullptr;
    // The integer range leaves out its upper bound, so the list's size can be passed as it is: 4
    // locked characters give an index from 0 to 3. An empty list has to be turned away first.
    return locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
}

void MenuChest::ShowPreview() {
    engine::Image* preview = iPreview.Get();
    if (!preview) return;
    if (Character* skin = _skin.Get()) {
        // Reset what a bonus preview of an earlier visit left.
        preview->SetSprite(skin->sprite);
        preview->SetColor(engine::Color::white);
        SetScale(preview, 1.0f);
    } else if (!_bonuses.empty()) {
        // Only a sample of what can be won: this draw is independent of the one in GetBonus, so
        // the bonus received may be another.
        const ChestBonuses::Tile& tile = _bonuses[engine::Random::Range(0, static_cast<int>(_bonuses.size()))];
        preview->SetSprite(tile.sprite);
        preview->SetColor(tile.color);
        SetScale(preview, BONUS_PREVIEW_SCALE);
    }
}

// Changes the look only; the button leads to OnNext either way. EndOfOpening asks for the bright
// look once click has passed 2.
void MenuChest::StyleNextButton(bool bright) {
    engine::Button* button = bNext.Get();
    if (!button) return;
    if (auto* background = button->GetNode()->GetComponent<engine::Image>())
        background->SetAlpha(bright ? 1.0f : 0.0f);
    if (auto* label = button->GetNode()->GetComponentInChildren<engine::Text>(true)) {
        if (bright) {
            MenuText::Show(label, "NEXT");
            label->SetColor(engine::Color::white);
        } else {
            MenuText::Show(label, "NO_THANKS");
            label->SetAlpha(FAINT_LABEL_ALPHA);
        }
    }
}

void MenuChest::ShowScrollButtons(bool show) {
    for (Scroll& scroll : scrolls) ShowButton(scroll.button, show);
}

// Reads click before the opening raises it. As the upper bounds are excluded, the first opening is
// worth 15 to 24 coins, the second 50 to 74 and later ones 100 to 149.
int MenuChest::GetCoin() const {
    switch (click) {
        case 0: return engine::Random::Range(15, 25);
        case 1: return engine::Random::Range(50, 75);
        default: return engine::Random::Range(100, 150);
    }
}

// The extra 1 lets Chains itself be drawn, since the range excludes its upper bound. The cast back
// relies on the values from Meteor to Chains having no gaps.
MenuChest::Bonus MenuChest::GetBonus() {
    return static_cast<Bonus>(engine::Random::Range(static_cast<int>(Bonus::Meteor), static_cast<int>(Bonus::Chains) + 1));
}

void MenuChest::UnlockGift(int current) {
    if (current < 0 || current >= static_cast<int>(scrolls.size())) return;
    UIScroll* ui = scrolls[static_cast<size_t>(current)].Widget();
    if (!ui) return;
    // Hidden before anything else happens, so that no second scroll can be tapped while click
    // still holds the old count. EndOfOpening shows them again.
    ShowScrollButtons(false);
    ShowButton(bNext, false);
    PlayUnrollingScroll();
    // All chances are drawn here, needed or not, and the same values go to both SetupGiftUi and
    // OnGift; drawing again in either would show one prize and pay another.
    int coin = GetCoin();
    Bonus bonus = GetBonus();
    bool giveCoin = engine::Random::Range(0, 2) == 1;
    Character* character = _skin.Get();
    SetupGiftUi(current, giveCoin, coin, bonus, character);
    engine::Ref<MenuChest> self(this);
    // The paying function has to run before the closing one: EndOfOpening tests click after the
    // increment to decide whether the next button turns bright.
    ui->Unlock(OnGift(giveCoin, coin, bonus, character), [self] {
        if (MenuChest* chest = self.Get()) chest->EndOfOpening();
    });
}

// The pointer leads into _bonuses and is good only until that list is collected again. Null means
// no tile carries this bonus.
const ChestBonuses::Tile* MenuChest::TileOf(Bonus bonus) const {
    for (const ChestBonuses::Tile& tile : _bonuses)
        if (tile.bonus == bonus) return &tile;
    return nullptr;
}

void MenuChest::SetupGiftUi(int current, bool giveCoin, int coin, Bonus bonus, Character* character) {
    if (current < 0 || current >= static_cast<int>(scrolls.size())) return;
    UIScroll* ui = scrolls[static_cast<size_t>(current)].Widget();
    if (!ui) return;
    engine::Image* gift = ui->iGift.Get();
    engine::Text* text = ui->tGift.Get();
    // Has to run while click still counts the openings before this one; after OnGift's function
    // has run, the same call would give the next prize.
    switch (PrizeFor(click, giveCoin, character != nullptr)) {
        case Prize::Coins: {
            if (gift) {
                gift->SetSprite(sCoin);
                gift->SetColor(engine::Color::white);
                SetScale(gift, GIFT_SCALE);
            }
            if (text) {
                text->SetText("x" + std::to_string(coin));
                // The amount is written at once but shown 1.5 seconds later. The delayed callback
                // holds a Ref and tests it, as the label may be gone by then.
                engine::Ref<engine::Text> label(text);
                InvokeCallback(GIFT_TEXT_DELAY, [label] {
                    if (label) label->GetNode()->SetActive(true);
                });
            }
            break;
        }
        case Prize::Bonus: {
            if (text) text->GetNode()->SetActive(false);
            if (gift) {
                const ChestBonuses::Tile* tile = TileOf(bonus);
                // A bonus without a tile still gets a picture, its id built from the bonus's name,
                // and is drawn in white.
                gift->SetSprite(tile ? tile->sprite : std::string("Pictures/Bonus/") + ChestBonuses::Name(bonus));
                gift->SetColor(tile ? tile->color : engine::Color::white);
                SetScale(gift, GIFT_SCALE);
            }
            break;
        }
        case Prize::Skin: {
            if (text) text->GetNode()->SetActive(false);
            if (gift) {
                // No null check is needed: PrizeFor answers Skin only when a character was passed
                // in.
                gift->SetSprite(character->sprite);
                gift->SetColor(engine::Color::white);
            }
            break;
        }
        case Prize::Nothing: break;
    }
}

std::function<void()> MenuChest::OnGift(bool giveCoin, int coin, Bonus bonus, Character* character) {
    engine::Ref<MenuChest> self(this);
    engine::Ref<Character> skin(character);
    // Noted now instead of being read from the Ref later, so the kind of prize stays the one
    // displayed. If the character is gone by then, nothing is unlocked, but the opening still
    // counts.
    bool skinAvailable = character != nullptr;
    return [self, giveCoin, coin, bonus, skin, skinAvailable] {
        MenuChest* chest = self.Get();
        if (!chest) return;
        DataManager* data = dataManager();
        switch (PrizeFor(chest->click, giveCoin, skinAvailable)) {
            case Prize::Coins:
                if (data) data->SetCoins(data->GetCoins() + coin);
                break;
            // One flag per bonus, not a count: winning the same bonus twice before a level starts
            // hands it over once.
            case Prize::Bonus: chest->_bonusList[static_cast<size_t>(bonus)] = true; break;
            case Prize::Skin:
                if (Character* c = skin.Get(); c && data) data->UnlockCharacter(c->label);
                break;
            case Prize::Nothing: break;
        }
        ++chest->click;
    };
}

void MenuChest::EndOfOpening() {
    // click already includes the opening that just ended, so the bright button first appears after
    // the third.
    if (click > 2) StyleNextButton(true);
    ShowButton(bNext, true);
    for (Scroll& scroll : scrolls) {
        engine::Button* button = scroll.button.Get();
        if (!button) continue;
        // After the first opening the remaining scrolls cost an advertisement, so the free mark
        // gives way to the other child. Buttons of scrolls already unlocked, or without a widget,
        // stay hidden.
        Show(button->GetNode()->Child(0), false);
        Show(button->GetNode()->Child(1), true);
        UIScroll* ui = scroll.Widget();
        button->GetNode()->SetActive(ui && !ui->isUnlocked());
    }
}

void MenuChest::PlayUnrollingScroll() {
    if (SoundCharacter* cues = level::Cues()) cues->PlayUnrollingScroll();
}

// ---- level start ---------------------------------------------------------------------------

void MenuChest::SetBonuses() {
    // Each flag is cleared as its bonus is handed over, so a second call without new wins does
    // nothing.
    for (int value = 0; value < BONUS_COUNT; ++value) {
        if (!_bonusList[static_cast<size_t>(value)]) continue;
        _bonusSource->HandOver(static_cast<Bonus>(value));
        _bonusList[static_cast<size_t>(value)] = false;
    }
}

KUJI_REGISTER_COMPONENT(MenuChest) {
    type.Base<AMenu>()
        .Field("_background", &MenuChest::_background)
        .Field("scrolls", &MenuChest::scrolls)
        .Field("iPreview", &MenuChest::iPreview)
        .Field("bNext", &MenuChest::bNext)
        .Field("sCoin", &MenuChest::sCoin)
        .Operation("SetBonuses", &MenuChest::SetBonuses);
}

}  // namespace kuji
