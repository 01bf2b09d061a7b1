#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/enemies/Cage.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Hostage.h"
#include "game/bonuses/Bonuses.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuCodes.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuWin.h"
#include "game/player/Character.h"
#include "game/player/KiBar.h"
#include "game/player/Player.h"
#include "game/services/AdsManager.h"
#include "game/services/VDManager.h"

namespace kuji::app {

namespace {

using Vandrel::GameUtils::AdsManager;
using Vandrel::GameUtils::VDManager;

constexpr float kAimTolerance = 4.0f;       // degrees of yaw
constexpr float kAimHeight = 1.0f;          // aim at the body, not the feet
// A thumb's pace in real time, not per frame: at a low frame rate a drag measured in frames took
// so long that a moving enemy left the aim before it ended, and the bot chased it for ever.
constexpr float kDragPixelsPerSecond = 2400.0f;
constexpr float kSignPause = 0.08f;         // real seconds between two sign taps
constexpr float kCastReach = 20.0f;         // casts wait for an enemy this close
constexpr float kBonusSkillPause = 6.0f;    // real seconds between two bonus skills
constexpr int kDragPointer = 0;
constexpr float kStuckLimit = 60.0f;        // real seconds on a screen with nothing to press
constexpr float kCageGiveWay = 10.0f;       // an enemy this close comes before a cage
constexpr float kCageAngle = 35.0f;         // degrees of yaw: a cage further aside is left alone
constexpr int kCastsPerCage = 3;            // codes cast at a cage before the bot gives up on it
constexpr float kHostageClearance = 8.0f;   // degrees of yaw between a shot and a hostage behind its target
constexpr float kPointBlank = 6.0f;         // a target this close takes the shot before anything behind it

bool Showing(const engine::Node* node) { return node && node->ActiveInHierarchy(); }

// A button a player could press now: on an active screen and interactable.
engine::Button* Pressable(const engine::Ref<engine::Button>& button) {
    engine::Button* b = button.Get();
    if (!b || !b->CanBeClicked()) return nullptr;
    return b;
}

AdsManager* Advertisements() {
    VDManager* services = VDManager::instance.Get();
    return services ? services->adsManager.Get() : nullptr;
}

}  // namespace

AutoplayBot::AutoplayBot(Settings settings, LineSink sink) : settings_(settings), sink_(std::move(sink)) {
    if (!sink_) sink_ = [](const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    };
    if (settings_.levelTimeLimit <= 0.0f) settings_.levelTimeLimit = 300.0f;
    tracing_ = std::getenv("KUJI_BOT_TRACE") != nullptr;
}

int AutoplayBot::ExitCode() const {
    if (gameMissing_ || stuck_ || results_.empty()) return 1;
    if (settings_.levels > 0 && static_cast<int>(results_.size()) < settings_.levels) return 1;
    for (const LevelResult& result : results_)
        if (result.outcome != Outcome::Won) return 1;
    return 0;
}

std::string AutoplayBot::FormatLine(const LevelResult& result, float levelTimeLimit) {
    char text[128];
    switch (result.outcome) {
        case Outcome::Won:
            std::snprintf(text, sizeof text, "level %d: won in %.1f s game time", result.level, result.gameSeconds);
            break;
        case Outcome::Lost:
            std::snprintf(text, sizeof text, "level %d: lost after %.1f s game time", result.level, result.gameSeconds);
            break;
        case Outcome::TimedOut:
            std::snprintf(text, sizeof text, "level %d: not finished within %.0f s game time", result.level,
                          static_cast<double>(levelTimeLimit));
            break;
    }
    return text;
}

void AutoplayBot::AfterFrame(float realDt) {
    if (done_) return;
    Game* game = VDBehaviour::game();
    if (!game) {
        WaitForGame(realDt);
        return;
    }
    Track(*game);
    if (done_) return;
    Screen screen = Look(*game);
    if (screen != lastScreen_) {
        if (tracing_) std::fprintf(stderr, "bot: %s\n", ToString(screen));
        if (screen == Screen::Playing) {
            askedForBonus_ = false;
            bonusTile_ = nullptr;
        }
        target_ = nullptr;
        advertisementShown_ = 0.0f;
        lastScreen_ = screen;
    }
    if (screen == Screen::Advertisement) advertisementShown_ += realDt;
    if (screen == Screen::Playing && !leavingLevel_) {
        PlayLevel(*game, realDt);
        return;
    }
    engine::Button* target = Choose(*game, screen);
    stuckFor_ = target ? 0.0f : stuckFor_ + realDt;
    if (stuckFor_ > kStuckLimit) {
        sink_(std::string("autoplay: nothing to press on the ") + ToString(screen) + " screen; giving up");
        stuck_ = true;
        done_ = true;
        return;
    }
    TapWhenSettled(target, realDt);
}

void AutoplayBot::WaitForGame(float realDt) {
    waitedForGame_ += realDt;
    if (waitedForGame_ < settings_.noGameTimeout) return;
    sink_("autoplay: no game in the scene; nothing to play");
    gameMissing_ = true;
    done_ = true;
}

const char* AutoplayBot::ToString(Screen screen) {
    switch (screen) {
        case Screen::None: return "empty";
        case Screen::Advertisement: return "advertisement";
        case Screen::Home: return "home";
        case Screen::Playing: return "in-game";
        case Screen::Win: return "win";
        case Screen::Chest: return "reward chest";
        case Screen::Lose: return "lose";
    }
    return "?";
}

AutoplayBot::Screen AutoplayBot::Look(Game& game) const {
    if (AdsManager* ads = Advertisements(); ads && ads->IsShowing()) return Screen::Advertisement;
    switch (game.state()) {
        case Game::States::Home: return Screen::Home;
        case Game::States::Playing: return Screen::Playing;
        case Game::States::Lose: return Screen::Lose;
        case Game::States::Win: {
            MenuChest* chest = game.menuChest.Get();
            return chest && Showing(chest->GetNode()) ? Screen::Chest : Screen::Win;
        }
        case Game::States::None: break;
    }
    return Screen::None;
}

// Levels are counted from the game's own state changes: entering Playing starts one, Win or Lose
// ends it. A level over its time limit is left through the in-game back button.
void AutoplayBot::Track(Game& game) {
    Game::States state = game.state();
    if (!inLevel_ && state == Game::States::Playing) {
        inLevel_ = true;
        leavingLevel_ = false;
        level_ = static_cast<int>(results_.size()) + 1;
        castsAtCage_ = 0;
        levelStart_ = engine::Time::GameTime();
        return;
    }
    if (!inLevel_) return;
    double played = engine::Time::GameTime() - levelStart_;
    if (state == Game::States::Win) Finish(Outcome::Won);
    else if (state == Game::States::Lose) Finish(Outcome::Lost);
    else if (state != Game::States::Playing) Finish(leavingLevel_ ? Outcome::TimedOut : Outcome::Lost);
    else if (!leavingLevel_ && played > settings_.levelTimeLimit) leavingLevel_ = true;
}

void AutoplayBot::Finish(Outcome outcome) {
    LevelResult result;
    result.level = level_;
    result.outcome = outcome;
    result.gameSeconds = engine::Time::GameTime() - levelStart_;
    results_.push_back(result);
    sink_(FormatLine(result, settings_.levelTimeLimit));
    inLevel_ = false;
    leavingLevel_ = false;
    if (settings_.levels > 0 && static_cast<int>(results_.size()) >= settings_.levels) {
        done_ = true;
        sink_(Summary());
    }
}

std::string AutoplayBot::Summary() const {
    int won = 0;
    for (const LevelResult& result : results_) won += result.outcome == Outcome::Won ? 1 : 0;
    return "autoplay: " + std::to_string(won) + " of " + std::to_string(results_.size()) + " levels won, " +
           std::to_string(codesCast_) + " codes cast, " + std::to_string(bonusSkillsCast_) + " bonus skills, " + std::to_string(chestVisits_) + " reward chests, " +
           std::to_string(adsClosed_) + " advertisements closed";
}

engine::Button* AutoplayBot::Choose(Game& game, Screen screen) {
    switch (screen) {
        case Screen::Advertisement: return ChooseOnAdvertisement();
        case Screen::Home: return ChooseAtHome(game);
        case Screen::Playing: {  // only while leaving a level that ran too long
            MenuGame* menu = game.menuGame.Get();
            return menu ? Pressable(menu->bBack) : nullptr;
        }
        case Screen::Win: {
            MenuWin* win = game.menuWin.Get();
            if (!win) return nullptr;
            if (engine::Button* next = Pressable(win->bNext)) return next;
            return Pressable(win->bNoThanks);
        }
        case Screen::Chest: return ChooseInChest(game);
        case Screen::Lose: {
            MenuLose* lose = game.menuLose.Get();
            return lose ? Pressable(lose->bRetry) : nullptr;
        }
        case Screen::None: break;
    }
    return nullptr;
}

// Rewarded advertisements are watched to the end: the close button only shows once it may be
// pressed, so the bot waits for it like a player would.
engine::Button* AutoplayBot::ChooseOnAdvertisement() {
    AdsManager* ads = Advertisements();
    if (!ads) return nullptr;
    // A rewarded one may be closed at any time, but pays out only once watched to its end.
    if (ads->IsRewardedShowing() && advertisementShown_ < ads->rewardedDuration + settings_.tapPause) return nullptr;
    engine::Button* close = Pressable(ads->bClose);
    if (close && target_.Get() != close) ++adsClosed_;
    return close;
}

// Play at once when the home screen allows it. An offer of bonuses is answered like a curious
// player would: the first offered bonus for a rewarded advertisement, then the offer's play
// button; when no advertisement pays out, "no thanks" once it shows.
engine::Button* AutoplayBot::ChooseAtHome(Game& game) {
    MenuHome* home = game.menuHome.Get();
    if (!home) return nullptr;
    // The codes screen that new signs bring up is read and closed.
    if (MenuCodes* codes = game.menuCodes.Get(); codes && Showing(codes->GetNode())) return Pressable(codes->bBack);
    if (engine::Button* play = Pressable(home->bPlay)) return play;
    Bonuses* offer = home->bonuses.Get();
    if (!offer || !Showing(offer->GetNode())) return nullptr;
    if (engine::Button* play = Pressable(offer->bPlay)) return play;
    if (!askedForBonus_ && !offer->Tiles().empty()) {
        const auto& tiles = offer->Tiles();
        size_t first = static_cast<size_t>(offer->bonusIndexes[0]);
        if (first < tiles.size())
            if (engine::Button* tile = Pressable(tiles[first])) {
                bonusTile_ = tile;
                return tile;
            }
    }
    return Pressable(offer->bNo);
}

// The first scroll of a visit is free: open one, then leave.
engine::Button* AutoplayBot::ChooseInChest(Game& game) {
    MenuChest* chest = game.menuChest.Get();
    if (!chest) return nullptr;
    if (chest->click == 0) {
        for (const MenuChest::Scroll& scroll : chest->scrolls)
            if (engine::Button* button = Pressable(scroll.button)) {
                if (target_.Get() != button) ++chestVisits_;
                return button;
            }
    }
    return Pressable(chest->bNext);
}

void AutoplayBot::TapWhenSettled(engine::Button* target, float realDt) {
    if (target != target_.Get()) {
        target_ = target;
        targetShown_ = 0.0f;
        return;
    }
    if (!target) return;
    targetShown_ += realDt;
    if (targetShown_ < settings_.tapPause) return;
    engine::Input::ClickButton(target);
    // One try per offer: the advertisement paid out, or it never will.
    if (target == bonusTile_.Get()) askedForBonus_ = true;
    targetShown_ = settings_.tapPause - settings_.retapInterval;
}

// While a level runs the bot turns the ninja towards the closest enemy with drags, like a
// thumb on the screen, then taps the three signs of a code. A cast under way (or a code the
// game is still reading) is waited out.
void AutoplayBot::PlayLevel(Game& game, float realDt) {
    signPause_ += realDt;
    sinceBonusSkill_ += realDt;
    if (tracing_ && engine::Time::FrameCount() % 30 == 0) TraceLevel(game);
    if (dragging_) {
        ContinueDrag(realDt);
        return;
    }
    Player* rig = VDBehaviour::player();
    if (!rig) return;
    if (!code_.empty()) {
        TapNextSign(game);
        return;
    }
    float yaw = 0.0f;
    float pitch = 0.0f;
    if (!AimError(game, yaw, pitch)) return;  // nothing to cast at
    if (std::fabs(yaw) > kAimTolerance || std::fabs(pitch) > kAimTolerance * 2.0f) {
        if (rig->IsControllable()) Drag(yaw, pitch);
        return;
    }
    if (rig->skillInCooldown || !rig->IsControllable() || !InReach(game)) return;
    if (rig->skillName.empty() && HostageInTheWay(game)) return;
    if (rig->skillName.empty() && TapUltimate(game)) return;
    if (rig->skillName.empty() && TapBonusSkill(game)) return;
    // A code left half tapped (a tap that missed its frame) is finished rather than left to block.
    if (UltimatePanelShowing(game) && rig->skillName.empty()) {
        code_ = ChooseUltimateCode();
        ultimateCode_ = true;
    } else {
        if (rig->skillName.empty() && AimingAtCage(game)) ++castsAtCage_;
        if (Map* map = game.map.Get())
            castTarget_ = map->GetClosestAliveEnemy(rig->GetCharacter()->GetNode()->Position(), false);
        code_ = rig->skillName.empty() ? ChooseCode(game) : Complete(game, rig->skillName);
    }
    codeTapped_ = rig->skillName.size();
    TapNextSign(game);
}

// Twice a second while tracing: the stage, its enemies, the sign input and the aim.
void AutoplayBot::TraceLevel(Game& game) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!rig || !map || !character) return;
    int alive = 0;
    float nearest = -1.0f;
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
        ++alive;
        float distance = glm::length(enemy->GetNode()->Position() - character->GetNode()->Position());
        if (nearest < 0.0f || distance < nearest) nearest = distance;
    }
    float yaw = 0.0f;
    float pitch = 0.0f;
    AimError(game, yaw, pitch);
    std::fprintf(stderr, "bot: t=%.1f %s stage=%d enemies=%d nearest=%.1f signs=\"%s\"%s aim=(%.1f, %.1f)%s state=%s\n",
                 engine::Time::GameTime(), map->GetNode()->Name().c_str(), map->actualStep, alive, nearest,
                 rig->skillName.c_str(), rig->skillInCooldown ? " casting" : "", yaw, pitch,
                 AimingAtCage(game) ? " at a cage" : "",
                 character->animator ? character->animator->CurrentStateName().c_str() : "-");
    if (MenuGame* menu = game.menuGame.Get(); menu && menu->kiBar)
        std::fprintf(stderr, "bot:   ki=%.2f%s panels=%d/%d\n", menu->kiBar->fillAmount,
                     menu->activeUltimate ? " ultimate" : "", Showing(menu->iPanel.Get()) ? 1 : 0,
                     Showing(menu->iPanelUltimate.Get()) ? 1 : 0);
}

// A bonus skill button the level shows is tapped now and then, between sign codes.
bool AutoplayBot::TapBonusSkill(Game& game) {
    MenuGame* menu = game.menuGame.Get();
    if (!menu || sinceBonusSkill_ < kBonusSkillPause) return false;
    for (const engine::Ref<engine::Button>* button :
         {&menu->bMeteor, &menu->bIceBall, &menu->bGift, &menu->bEdoTensei, &menu->bChains})
        if (engine::Button* pressable = Pressable(*button)) {
            engine::Input::ClickButton(pressable);
            sinceBonusSkill_ = 0.0f;
            ++bonusSkillsCast_;
            return true;
        }
    return false;
}

// Powers thrown at enemies still far off fly out before they arrive.
bool AutoplayBot::InReach(Game& game) const {
    Player* rig = VDBehaviour::player();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    engine::Vec3 target{0.0f};
    if (!character || !AimPoint(game, target)) return false;
    return glm::length(target - character->GetNode()->Position()) < kCastReach;
}

// A locked cage ahead comes first while no enemy is close (its allies help), then the closest enemy.
bool AutoplayBot::AimPoint(Game& game, engine::Vec3& point) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!map || !character) return false;
    engine::Node* model = character->GetNode();
    const engine::Vec3 from = model->Position();
    // A cast under way stays on the enemy it was begun for: turning to another that came closer
    // sent the power between the two.
    Enemy* chosen = castTarget_.Get();
    bool keep = rig->skillInCooldown && chosen && chosen->isAlive && chosen->GetNode()->ActiveInHierarchy();
    Enemy* enemy = keep ? chosen : map->GetClosestAliveEnemy(from, false);
    const bool enemyClose = enemy && glm::length(enemy->GetNode()->Position() - from) < kCageGiveWay;
    if (!enemyClose && castsAtCage_ < kCastsPerCage)
        for (Cage* cage : map->GetNode()->GetComponentsInChildren<Cage>()) {
            const engine::Vec3 towards = cage->GetNode()->Position() - from;
            if (cage->broken() || glm::length(towards) > kCastReach || glm::length(towards) < 1e-3f) continue;
            const float yaw = engine::math::EulerAngles(engine::math::LookRotation(glm::normalize(towards))).y;
            if (std::fabs(engine::math::DeltaAngle(model->EulerAngles().y, yaw)) > kCageAngle) continue;
            point = cage->GetNode()->Position();
            return true;
        }
    if (!enemy) return false;
    point = enemy->GetNode()->Position();
    return true;
}

// A hostage close to the line of the shot, beyond a target that is not yet close enough to
// stop it, is waited out: the target comes nearer, or the hostage runs.
bool AutoplayBot::HostageInTheWay(Game& game) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    engine::Vec3 target{0.0f};
    if (!map || !character || !AimPoint(game, target)) return false;
    const engine::Vec3 from = character->GetNode()->Position();
    auto flat = [](engine::Vec3 v) { return engine::Vec3{v.x, 0.0f, v.z}; };
    const engine::Vec3 shot = flat(target - from);
    const float reach = glm::length(shot);
    if (reach < kPointBlank || reach < 1e-3f) return false;
    for (Hostage* hostage : map->GetNode()->GetComponentsInChildren<Hostage>()) {
        auto* body = hostage->GetComponent<DestructibleObjet>();
        if (body && body->broken) continue;
        const engine::Vec3 towards = flat(hostage->GetNode()->Position() - from);
        if (glm::length(towards) < 1e-3f) continue;
        const float cosine = glm::dot(shot, towards) / (reach * glm::length(towards));
        if (cosine > std::cos(glm::radians(kHostageClearance))) return true;
    }
    return false;
}

bool AutoplayBot::AimingAtCage(Game& game) const {
    Map* map = game.map.Get();
    engine::Vec3 target{0.0f};
    if (!map || !AimPoint(game, target)) return false;
    for (Cage* cage : map->GetNode()->GetComponentsInChildren<Cage>())
        if (cage->GetNode()->Position() == target) return true;
    return false;
}

bool AutoplayBot::AimError(Game& game, float& yaw, float& pitch) const {
    Player* rig = VDBehaviour::player();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    engine::Vec3 target{0.0f};
    if (!character || !AimPoint(game, target)) return false;
    engine::Node* model = character->GetNode();
    engine::Vec3 towards = target + engine::Vec3{0.0f, kAimHeight, 0.0f} - model->Position();
    if (glm::length(towards) < 1e-3f) return false;
    engine::Vec3 wanted = engine::math::EulerAngles(engine::math::LookRotation(glm::normalize(towards)));
    engine::Vec3 facing = model->EulerAngles();
    yaw = engine::math::DeltaAngle(facing.y, wanted.y);
    pitch = engine::math::DeltaAngle(facing.x, wanted.x);
    return true;
}

// The rig turns by 0.1 degree per reference pixel of drag: yaw with horizontal movement, pitch
// against vertical movement. Long turns take several drags; each one is re-aimed.
void AutoplayBot::Drag(float yaw, float pitch) {
    float pixelsPerDegree = 10.0f * engine::Screen::ScaleH();
    engine::Vec2 total{yaw * pixelsPerDegree, -pitch * pixelsPerDegree};
    float longest = engine::Screen::Size().x * 0.4f;
    if (glm::length(total) > longest) total *= longest / glm::length(total);
    dragLeft_ = total;
    // Mid-screen, between the top buttons and the sign panel, where nothing is pressable.
    dragAt_ = engine::Screen::Size() * 0.5f;
    engine::Input::InjectPointerDown(dragAt_, kDragPointer);
    dragging_ = true;
}

void AutoplayBot::ContinueDrag(float realDt) {
    float left = glm::length(dragLeft_);
    if (left > 0.0f) {
        engine::Vec2 step = dragLeft_ * std::min(1.0f, kDragPixelsPerSecond * realDt / left);
        dragAt_ += step;
        dragLeft_ -= step;
        if (glm::length(dragLeft_) < 0.5f) dragLeft_ = engine::Vec2{0.0f};
        engine::Input::InjectPointerMove(dragAt_, kDragPointer);
        return;
    }
    engine::Input::InjectPointerUp(dragAt_, kDragPointer);
    dragging_ = false;
}

// Codes whose powers hit what they are aimed at; the fourth sign adds more once it shows.
std::string AutoplayBot::ChooseCode(Game& game) const {
    static const char* const kCodes[] = {"ABC"};  // the fire ball: straight, quick, and it kills
    (void)game;
    return kCodes[codesCast_ % std::size(kCodes)];
}

// A full ki gauge is spent at once: its button starts the ultimate.
bool AutoplayBot::TapUltimate(Game& game) {
    MenuGame* menu = game.menuGame.Get();
    KiBar* gauge = menu ? menu->kiBar.Get() : nullptr;
    engine::Button* button = menu ? Pressable(menu->bKiPower) : nullptr;
    if (!button || !gauge || menu->activeUltimate || gauge->fillAmount < 1.0f) return false;
    engine::Input::ClickButton(button);
    return true;
}

bool AutoplayBot::UltimatePanelShowing(Game& game) const {
    MenuGame* menu = game.menuGame.Get();
    return menu && menu->activeUltimate && Showing(menu->iPanelUltimate.Get());
}

// The six ultimate codes, each in turn.
std::string AutoplayBot::ChooseUltimateCode() const {
    static const char* const kUltimateCodes[] = {"EFG", "EGF", "FEG", "FGE", "GEF", "GFE"};
    return kUltimateCodes[ultimatesCast_ % std::size(kUltimateCodes)];
}

std::string AutoplayBot::Complete(Game& game, const std::string& begun) const {
    std::string code = begun;
    const bool ultimate = UltimatePanelShowing(game);
    for (char letter : std::string(ultimate ? "EFG" : "ABCD")) {
        if (code.size() >= 3) break;
        if (code.find(letter) == std::string::npos && SignButton(game, letter)) code += letter;
    }
    return code;
}

engine::Button* AutoplayBot::SignButton(Game& game, char letter) const {
    MenuGame* menu = game.menuGame.Get();
    if (!menu) return nullptr;
    std::string name = std::string("Sign") + letter;
    // The ultimate panel's signs sit in their own row.
    engine::Node* ultimateRow = menu->iPanelUltimate ? menu->iPanelUltimate->Find("Signs") : nullptr;
    for (engine::Node* panel : {menu->ActionsPanel.Get(), ultimateRow}) {
        if (!panel) continue;
        for (size_t i = 0; i < panel->ChildCount(); ++i) {
            engine::Node* sign = panel->Child(i);
            if (sign->Name() != name || !Showing(sign)) continue;
            if (engine::Button* button = sign->GetComponent<engine::Button>()) return button;
        }
    }
    return nullptr;
}

// One letter per tap, a short pause between taps so that each is read in its own frame.
void AutoplayBot::TapNextSign(Game& game) {
    if (signPause_ < kSignPause) return;
    if (codeTapped_ >= code_.size()) {
        if (ultimateCode_) sink_("ultimate " + std::to_string(++ultimatesCast_) + ": " + code_);
        ultimateCode_ = false;
        code_.clear();
        ++codesCast_;
        return;
    }
    engine::Button* sign = SignButton(game, code_[codeTapped_]);
    if (!sign) {  // the panel changed (a new level): start over
        code_.clear();
        ultimateCode_ = false;
        return;
    }
    // A grey sign ignores taps: wait until it shows white again, as a player does.
    const engine::Image* face = sign->GetNode()->GetComponent<engine::Image>();
    if (face && face->GetColor().r < 0.9f) return;
    engine::Input::ClickButton(sign);
    ++codeTapped_;
    signPause_ = 0.0f;
}

}  // namespace kuji::app
