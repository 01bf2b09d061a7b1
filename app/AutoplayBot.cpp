#include "app/AutoplayBot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Bomber.h"
#include "game/enemies/Cage.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/Hostage.h"
#include "game/enemies/LevelServices.h"
#include "game/enemies/TNT.h"
#include "game/framework/DataManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/bonuses/Bonuses.h"
#include "game/bonuses/Bug.h"
#include "game/flow/Cam.h"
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

constexpr float kAimTolerance = 4.0f;       // degrees of yaw at most
constexpr float kAimWidth = 0.35f;          // metres a shot may pass beside the middle of its target
constexpr float kAimTallness = 0.6f;        // and above or below it
constexpr float kAimHeight = 1.0f;          // aim at the body, not the feet
// A thumb's pace in real time, not per frame: at a low frame rate a drag measured in frames took
// so long that a moving enemy left the aim before it ended, and the bot chased it for ever.
constexpr float kDragPixelsPerSecond = 2400.0f;
constexpr float kSignPause = 0.08f;         // real seconds between two sign taps
constexpr float kCastReach = 28.0f;         // casts wait for an enemy this close
constexpr float kBomberFirst = 8.0f;        // bombers are the first target unless another enemy is this close
constexpr float kBonusSkillPause = 6.0f;    // real seconds between two bonus skills
constexpr int kDragPointer = 0;
constexpr float kStuckLimit = 60.0f;        // real seconds on a screen with nothing to press, or that stays
constexpr float kPropSafe = 14.0f;          // props are broken only while every enemy is farther than this
constexpr float kPropReach = 13.0f;         // and the prop this close
constexpr float kPropView = 80.0f;          // degrees either side of the ninja's facing
constexpr float kPropHeight = 0.6f;
constexpr int kPropTries = 2;
constexpr double kCoinsLanding = 3.0;       // game seconds on the win screen for the last coins to land
constexpr double kCastWatch = 8.0;          // game seconds a cast has to show an effect
constexpr double kControlPause = 6.0;       // game seconds between two freezes, fears or charms
constexpr double kStall = 10.0;             // game seconds without a fallen enemy: sure codes only
constexpr float kCageGiveWay = 10.0f;       // an enemy this close comes before a cage
constexpr float kCageAngle = 35.0f;         // degrees of yaw: a cage further aside is left alone
constexpr int kCastsPerCage = 3;            // codes cast at a cage before the bot gives up on it
constexpr float kHostageClearance = 8.0f;   // degrees of yaw between a shot and a hostage behind its target
constexpr float kHostageAround = 3.0f;     // metres: a prop this close to a hostage is left alone
constexpr float kPointBlank = 6.0f;         // a target this close takes the shot before anything behind it
constexpr float kFreezeSeconds = 5.0f;      // a freeze holds an enemy at least this long
constexpr float kChargeFlight = 4.5f;       // seconds from a bomber's throw to the landing, a little less than seen
constexpr float kNextThrow = 0.5f;          // a bomber with nothing in the air may throw at any moment
constexpr float kChargeSpeed = 2.0f;        // metres a second a thrown charge flies at, at least
constexpr float kChargeOverdue = 1.5f;      // seconds past the usual flight a charge may still be in the air
constexpr float kVelocityTime = 0.15f;      // seconds over which seen movement is averaged
constexpr float kChargeMargin = 0.5f;       // seconds: a charge landing this close to its thrower's fall is shot
constexpr float kChargeLast = 0.6f;         // a charge this close to landing is out of a shot's time
constexpr const char* kBoost = "BAD";      // quickens the ninja: it strikes nothing itself
constexpr double kBoostSeconds = 8.0;
constexpr float kTargetHysteresis = 0.5f;   // seconds of urgency another enemy needs to take the aim
constexpr const char* kBlackHoleCode = "DAC";
constexpr double kHoleAimLimit = 2.0;       // game seconds to bring the middle of the screen onto an enemy
constexpr float kBugOnEnemy = 1.5f;         // metres: a summoned insect this close to an enemy is at it

bool Showing(const engine::Node* node) { return node && node->ActiveInHierarchy(); }

// Awake and walking (not frozen), or already striking.
bool Coming(const Enemy& enemy) {
    const AgentController* agent = enemy.agentController.Get();
    return enemy.isActive && (enemy.IsKilling() || (agent && agent->GetSpeed() > 0.0f));
}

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
    char text[160];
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
    std::string line = text;
    if (!result.cause.empty()) line += " (" + result.cause + ")";
    if (result.map.empty()) return line;
    std::snprintf(text, sizeof text, "; %s, %d stages, %d enemies, %d coins", result.map.c_str(), result.stages,
                  result.enemies, result.coins);
    line += text;
    if (result.chestCoins > 0) line += " (+" + std::to_string(result.chestCoins) + " from the chest)";
    line += ", " + std::to_string(result.totalCoins) + " owned; codes";
    if (result.codes.empty()) line += " none";
    for (const auto& [code, count] : result.codes) line += " " + code + "x" + std::to_string(count);
    return line;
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
    if (!watchedCode_.empty()) WatchCast(*game);
    if (!summonCode_.empty()) WatchSummon(*game);
    if (screen != lastScreen_) {
        if (tracing_) std::fprintf(stderr, "bot: %s\n", ToString(screen));
        onScreenFor_ = 0.0f;
        screenShownAt_ = engine::Time::GameTime();
        if (screen == Screen::Chest && wonAwaitingHome_ && coinsBeforeChest_ < 0)
            if (DataManager* data = VDBehaviour::dataManager()) coinsBeforeChest_ = data->GetCoins();
        if (screen == Screen::Home && wonAwaitingHome_) ReportLevel(*game);
        if (done_) return;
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
    onScreenFor_ += realDt;
    if (stuckFor_ > kStuckLimit) {
        GiveUp(std::string("autoplay: nothing to press on the ") + ToString(screen) + " screen; giving up");
        return;
    }
    // Tapping and tapping with nothing happening (the play button while offline, say).
    if (onScreenFor_ > kStuckLimit && screen != Screen::Playing) {
        GiveUp(std::string("autoplay: the ") + ToString(screen) + " screen did not move on in " +
               std::to_string(static_cast<int>(kStuckLimit)) + " s of taps; giving up");
        return;
    }
    TapWhenSettled(target, realDt);
}

void AutoplayBot::GiveUp(const std::string& why) {
    sink_(why);
    stuck_ = true;
    done_ = true;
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
        DataManager* data = VDBehaviour::dataManager();
        level_ = data ? data->GetLevel() : static_cast<int>(results_.size()) + 1;
        coinsAtStart_ = data ? data->GetCoins() : 0;
        coinsBeforeChest_ = -1;
        levelStart_ = engine::Time::GameTime();
        current_ = LevelResult{};
        current_.level = level_;
        propTries_.clear();
        lastFall_ = levelStart_;
        lastControl_ = -100.0;
        lastStage_ = -1;
        seenEnemies_.clear();
        seenCharges_.clear();
        lastObserved_ = -1.0;
        aimedEnemy_ = nullptr;
        if (Map* map = game.map.Get()) {
            current_.map = map->GetNode()->Name();
            current_.stages = map->nbOfSteps;
            current_.enemies = static_cast<int>(map->GetNode()->GetComponentsInChildren<Enemy>(true).size());
        }
        return;
    }
    if (!inLevel_) return;
    double played = engine::Time::GameTime() - levelStart_;
    if (state == Game::States::Win) Finish(game, Outcome::Won);
    else if (state == Game::States::Lose) Finish(game, Outcome::Lost);
    else if (state != Game::States::Playing) Finish(game, leavingLevel_ ? Outcome::TimedOut : Outcome::Lost);
    else if (!leavingLevel_ && played > settings_.levelTimeLimit) leavingLevel_ = true;
}

// A won level's line waits for the home screen, when its coins (and a chest's) are saved.
void AutoplayBot::Finish(Game& game, Outcome outcome) {
    current_.outcome = outcome;
    current_.gameSeconds = engine::Time::GameTime() - levelStart_;
    inLevel_ = false;
    leavingLevel_ = false;
    if (outcome == Outcome::Won) {
        wonAwaitingHome_ = true;
        return;
    }
    DataManager* data = VDBehaviour::dataManager();
    current_.totalCoins = data ? data->GetCoins() : 0;
    if (outcome == Outcome::Lost) current_.cause = LossCause(game);
    ReportLevel(game);
}

// An enemy of the stage in the middle of its attack struck the ninja; otherwise a charge landed.
std::string AutoplayBot::LossCause(Game& game) const {
    Map* map = game.map.Get();
    if (!map) return "";
    std::string stage = "stage " + std::to_string(map->actualStep + 1);
    for (Hostage* hostage : hostages_.All(*map->GetNode()))
        if (auto* body = hostage->GetComponent<DestructibleObjet>(); body && body->broken)
            return stage + ", a hostage struck";
    for (Enemy* enemy : map->GetAllEnemiesOnStep())
        if (enemy->isAlive && enemy->IsKilling()) return stage + ", struck by " + enemy->GetNode()->Name();
    return stage + ", a bomber's charge";
}

void AutoplayBot::ReportLevel(Game& game) {
    (void)game;
    if (wonAwaitingHome_) {
        DataManager* data = VDBehaviour::dataManager();
        int now = data ? data->GetCoins() : 0;
        int beforeChest = coinsBeforeChest_ >= 0 ? coinsBeforeChest_ : now;
        current_.coins = beforeChest - coinsAtStart_;
        current_.chestCoins = now - beforeChest;
        current_.totalCoins = now;
        wonAwaitingHome_ = false;
    }
    results_.push_back(current_);
    sink_(FormatLine(current_, settings_.levelTimeLimit));
    if (settings_.levels > 0 && static_cast<int>(results_.size()) >= settings_.levels) {
        done_ = true;
        sink_(Summary());
        sink_(CodesLine());
    }
}

std::string AutoplayBot::CodesLine() const {
    std::string line = "autoplay codes (hit/cast): " + tactics_.Report(letters_.empty() ? "ABC" : letters_);
    std::vector<std::string> unused = tactics_.Unused(letters_.empty() ? "ABC" : letters_);
    std::vector<std::string> missed = tactics_.Missed(letters_.empty() ? "ABC" : letters_);
    if (unused.empty() && missed.empty()) return line + "; every code cast and hit";
    for (const std::string& code : unused) line += "; never cast " + code;
    for (const std::string& code : missed) line += "; never hit " + code;
    return line;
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
            // The coins still flying from the last enemies land first: "Next" saves the counter.
            if (engine::Time::GameTime() - screenShownAt_ < kCoinsLanding) return nullptr;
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
// game is still reading) is waited out. With every enemy still far off it breaks the props
// around it for their coins.
void AutoplayBot::PlayLevel(Game& game, float realDt) {
    signPause_ += realDt;
    sinceBonusSkill_ += realDt;
    Observe(game);
    if (tracing_ && engine::Time::FrameCount() % 30 == 0) TraceLevel(game);
    NoteFalls(game);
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
    // The ultimate's clip may play before anything is in reach: its code waits for a target.
    if (rig->skillName.empty() && !rig->skillInCooldown && rig->IsControllable() && TapUltimate(game)) return;
    float yaw = 0.0f;
    float pitch = 0.0f;
    DestructibleObjet* prop = UltimatePanelShowing(game) ? nullptr : PropToBreak(game);
    bool aimed = prop ? AimErrorAt(prop->GetNode()->Position() + engine::Vec3{0.0f, kPropHeight, 0.0f}, yaw, pitch)
                      : AimError(game, yaw, pitch);
    if (!aimed) return;  // nothing to cast at
    // A far target needs a finer aim: a shot may pass it by less than its width.
    float yawTolerance = kAimTolerance;
    float pitchTolerance = kAimTolerance * 2.0f;
    engine::Vec3 aimPoint{0.0f};
    if (!prop && AimPoint(game, aimPoint)) {
        const float reach = std::max(1.0f, glm::length(aimPoint - rig->GetCharacter()->GetNode()->Position()));
        yawTolerance = std::min(kAimTolerance, glm::degrees(std::atan(kAimWidth / reach)));
        pitchTolerance = std::min(kAimTolerance * 2.0f, glm::degrees(std::atan(kAimTallness / reach)));
    }
    if (std::fabs(yaw) > yawTolerance || std::fabs(pitch) > pitchTolerance) {
        if (rig->IsControllable()) Drag(yaw, pitch);
        return;
    }
    if (rig->skillInCooldown || !rig->IsControllable() || (!prop && !InReach(game))) return;
    if (!prop && rig->skillName.empty() && HostageInTheWay(game)) return;
    if (!prop && rig->skillName.empty() && WatchingTrial(game)) return;
    if (!prop && rig->skillName.empty() && TapBonusSkill(game)) return;
    // No sign shows while the ultimate's clip plays: nothing to tap yet.
    if (!UltimatePanelShowing(game) && Letters(game).empty()) return;
    // A code left half tapped (a tap that missed its frame) is finished rather than left to block.
    castAtProp_ = prop != nullptr;
    if (UltimatePanelShowing(game) && rig->skillName.empty()) {
        code_ = ChooseUltimateCode();
        ultimateCode_ = true;
    } else if (!rig->skillName.empty()) {
        code_ = Complete(game, rig->skillName);
    } else if (prop) {
        code_ = "ABC";  // the fire ball flies straight and breaks what it meets
        ++propTries_[prop];
    } else {
        if (AimingAtCage(game)) ++castsAtCage_;
        code_ = ChooseCode(game);
        if (code_.empty()) return;  // the middle of the screen is brought onto the target first
    }
    codeTapped_ = rig->skillName.size();
    TapNextSign(game);
}

// A code that never hit yet is given its time to show what it does, while nothing presses: a
// slow power's hit would otherwise count for the next code.
bool AutoplayBot::WatchingTrial(Game& game) const {
    if (watchedCode_.empty()) return false;
    auto tally = tactics_.Tallies().find(watchedCode_);
    if (tally == tactics_.Tallies().end() || tally->second.hit > 0) return false;
    return AutoplayTactics::Unhurried(Survey(game, kCastReach));
}

// A stage that begins counts as a fall: the bot is not stalled yet.
void AutoplayBot::NoteFalls(Game& game) {
    Map* map = game.map.Get();
    if (!map) return;
    int alive = 0;
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) alive += enemy->isAlive ? 1 : 0;
    if (map->actualStep != lastStage_ || alive < lastAlive_) lastFall_ = engine::Time::GameTime();
    lastStage_ = map->actualStep;
    lastAlive_ = alive;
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
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
        const engine::Vec3 at = enemy->GetNode()->Position();
        const float distance = glm::length(at - character->GetNode()->Position());
        std::fprintf(stderr, "bot:   %s at (%.1f, %.1f) %.1f m, eta %.1f s%s%s%s%s\n", enemy->GetNode()->Name().c_str(),
                     at.x, at.z, distance, Eta(*enemy, distance), enemy->isAlive ? "" : ", dead",
                     enemy->isActive ? "" : ", asleep", enemy->isArmor ? ", armour" : "",
                     enemy == aimedEnemy_.Get() ? ", aimed at" : "");
    }
    for (const auto& [node, charge] : seenCharges_)
        if (charge.fullSpeed > kChargeSpeed) std::fprintf(stderr, "bot:   charge at (%.1f, %.1f, %.1f), %.1f s in the air\n", charge.position.x,
                     charge.position.y, charge.position.z, engine::Time::GameTime() - charge.firstSeen);
    if (MenuGame* menu = game.menuGame.Get(); menu && menu->kiBar)
        std::fprintf(stderr, "bot:   ki=%.2f%s panels=%d/%d slack=%.1f\n", menu->kiBar->fillAmount,
                     menu->activeUltimate ? " ultimate" : "", Showing(menu->iPanel.Get()) ? 1 : 0,
                     Showing(menu->iPanelUltimate.Get()) ? 1 : 0, Survey(game, kCastReach).slack);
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
    if (glm::length(target - character->GetNode()->Position()) >= kCastReach) return false;
    // The next stage's enemies, seen before the jump, are not awake yet: nothing to cast at.
    Enemy* enemy = Target(game);
    return AimingAtCage(game) || (enemy && enemy->isActive);
}

// A locked cage ahead comes first while no enemy is close (its allies help), then the closest enemy.
bool AutoplayBot::AimPoint(Game& game, engine::Vec3& point) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!map || !character) return false;
    engine::Node* model = character->GetNode();
    const engine::Vec3 from = model->Position();
    Enemy* enemy = Target(game);
    const bool enemyClose = enemy && glm::length(enemy->GetNode()->Position() - from) < kCageGiveWay;
    if (!enemyClose && castsAtCage_ < kCastsPerCage)
        for (Cage* cage : cages_.Active(*map->GetNode())) {
            const engine::Vec3 towards = cage->GetNode()->Position() - from;
            if (cage->broken() || glm::length(towards) > kCastReach || glm::length(towards) < 1e-3f) continue;
            const float yaw = engine::math::EulerAngles(engine::math::LookRotation(glm::normalize(towards))).y;
            if (std::fabs(engine::math::DeltaAngle(model->EulerAngles().y, yaw)) > kCageAngle) continue;
            point = cage->GetNode()->Position();
            return true;
        }
    if (ChargeToShoot(game, point)) return true;
    if (!enemy) return false;
    point = enemy->GetNode()->Position();
    auto seen = seenEnemies_.find(enemy->GetNode());
    if (seen != seenEnemies_.end()) point = Intercept(point, seen->second.velocity);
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
    for (Hostage* hostage : hostages_.Active(*map->GetNode())) {
        auto* body = hostage->GetComponent<DestructibleObjet>();
        if (body && body->broken) continue;
        const engine::Vec3 towards = flat(hostage->GetNode()->Position() - from);
        if (glm::length(towards) < 1e-3f) continue;
        const float cosine = glm::dot(shot, towards) / (reach * glm::length(towards));
        if (cosine > std::cos(glm::radians(kHostageClearance))) return true;
    }
    return false;
}

// A hostage standing within a few metres of `point`, or close to the line of a shot at it.
bool AutoplayBot::HostageNear(Game& game, const engine::Vec3& point) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!map || !character) return false;
    auto flat = [](engine::Vec3 v) { return engine::Vec3{v.x, 0.0f, v.z}; };
    const engine::Vec3 from = character->GetNode()->Position();
    const engine::Vec3 shot = flat(point - from);
    for (Hostage* hostage : hostages_.Active(*map->GetNode())) {
        auto* body = hostage->GetComponent<DestructibleObjet>();
        if (body && body->broken) continue;
        const engine::Vec3 at = hostage->GetNode()->Position();
        if (glm::length(flat(at - point)) < kHostageAround) return true;
        const engine::Vec3 towards = flat(at - from);
        if (glm::length(towards) < 1e-3f || glm::length(shot) < 1e-3f) continue;
        const float cosine = glm::dot(shot, towards) / (glm::length(shot) * glm::length(towards));
        if (cosine > std::cos(glm::radians(kHostageClearance))) return true;
    }
    return false;
}

bool AutoplayBot::AimingAtCage(Game& game) const {
    Map* map = game.map.Get();
    engine::Vec3 target{0.0f};
    if (!map || !AimPoint(game, target)) return false;
    for (Cage* cage : cages_.Active(*map->GetNode()))
        if (cage->GetNode()->Position() == target) return true;
    return false;
}

bool AutoplayBot::AimError(Game& game, float& yaw, float& pitch) const {
    engine::Vec3 target{0.0f};
    if (ChargeToShoot(game, target)) return AimErrorAt(target, yaw, pitch);  // a charge is aimed at its middle
    if (!AimPoint(game, target)) return false;
    if (holeAim_) return ViewAimErrorAt(target + engine::Vec3{0.0f, kAimHeight, 0.0f}, yaw, pitch);
    return AimErrorAt(target + engine::Vec3{0.0f, kAimHeight, 0.0f}, yaw, pitch);
}

// As AimErrorAt, for the middle of the screen rather than the ninja's hands.
bool AutoplayBot::ViewAimErrorAt(const engine::Vec3& point, float& yaw, float& pitch) const {
    Cam* holder = VDBehaviour::cam();
    engine::Camera* camera = holder ? holder->vdCamera.Get() : nullptr;
    if (!camera) return false;
    engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
    engine::Vec3 towards = point - ray.origin;
    if (glm::length(towards) < 1e-3f) return false;
    engine::Vec3 wanted = engine::math::EulerAngles(engine::math::LookRotation(glm::normalize(towards)));
    engine::Vec3 facing = engine::math::EulerAngles(engine::math::LookRotation(ray.direction));
    yaw = engine::math::DeltaAngle(facing.y, wanted.y);
    pitch = engine::math::DeltaAngle(facing.x, wanted.x);
    return true;
}

bool AutoplayBot::ViewCentreOnEnemy() {
    Cam* holder = VDBehaviour::cam();
    engine::Camera* camera = holder ? holder->vdCamera.Get() : nullptr;
    if (!camera) return false;
    engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
    return engine::Physics::Raycast(ray.origin, ray.direction, engine::PhysicsWorld::kInfinity,
                                    engine::Layers::GetMask("Enemy"))
        .has_value();
}

// The most urgent enemy awake: the one that strikes first, a bomber whose charge lands first. The
// aim stays on its target unless another one is clearly more urgent.
Enemy* AutoplayBot::Target(Game& game) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!map || !character) return nullptr;
    engine::Vec3 at = character->GetNode()->Position();
    Enemy* closest = map->GetClosestAliveEnemy(at, false);
    if (!closest) return nullptr;
    Enemy* best = nullptr;
    float bestEta = 0.0f;
    Enemy* kept = aimedEnemy_.Get();
    float keptEta = 0.0f;
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
        if (!enemy->isAlive || !enemy->isActive) continue;
        float distance = glm::length(enemy->GetNode()->Position() - at);
        float eta = Eta(*enemy, distance) + 0.01f * distance;
        if (enemy == kept) keptEta = eta;
        if (!best || eta < bestEta) {
            best = enemy;
            bestEta = eta;
        }
    }
    if (!best) return closest;  // nobody awake yet: face the closest
    if (kept && kept->isAlive && kept->isActive && keptEta < bestEta + kTargetHysteresis) best = kept;
    aimedEnemy_ = best;
    return best;
}

void AutoplayBot::Observe(Game& game) {
    Map* map = game.map.Get();
    const double now = engine::Time::GameTime();
    const float dt = lastObserved_ < 0.0 ? 0.0f : static_cast<float>(now - lastObserved_);
    lastObserved_ = now;
    auto watch = [&](const std::map<const void*, Seen>& before, engine::Node* node,
                     std::map<const void*, Seen>& after) -> Seen& {
        Seen entry;
        auto found = before.find(node);
        if (found != before.end() && found->second.node.Get() == node) {
            entry = found->second;
        } else {
            entry.node = node;
            entry.position = node->Position();
            entry.firstSeen = now;
        }
        if (dt > 0.0f) {
            const engine::Vec3 moved = (node->Position() - entry.position) / dt;
            const float blend = 1.0f - std::exp(-dt / kVelocityTime);
            entry.velocity += (moved - entry.velocity) * blend;
        }
        entry.position = node->Position();
        return after[node] = entry;
    };
    std::map<const void*, Seen> enemies;
    std::map<const void*, Seen> charges;
    if (map)
        for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
            Seen& seen = watch(seenEnemies_, enemy->GetNode(), enemies);
            AgentController* agent = enemy->agentController.Get();
            const float speed = agent ? agent->GetSpeed() : 0.0f;
            seen.fullSpeed = std::max(seen.fullSpeed, speed);
            const bool frozen = enemy->isAlive && enemy->isActive && speed <= 0.0f && !enemy->IsKilling();
            if (!frozen)
                seen.frozenSince = -1.0;
            else if (seen.frozenSince < 0.0)
                seen.frozenSince = now;
        }
    // A bomber's charge flies among the level's leftovers until it lands.
    // Only one seen flying counts: a crate lying among them is no threat.
    if (engine::Node* trash = level::Trash())
        for (TNT* charge : charges_.Active(*trash))
            if (!charge->boom) {
                Seen& seen = watch(seenCharges_, charge->GetNode(), charges);
                // Flying now: one that came to rest, or outlived any flight, no longer counts.
                const bool flying = glm::length(seen.velocity) > kChargeSpeed * 0.5f &&
                                    now - seen.firstSeen < kChargeFlight + kChargeOverdue;
                seen.fullSpeed = flying ? std::max(seen.fullSpeed, glm::length(seen.velocity)) : 0.0f;
            }
    seenEnemies_ = std::move(enemies);
    seenCharges_ = std::move(charges);
}

float AutoplayBot::Eta(const Enemy& enemy, float distance) const {
    if (enemy.IsKilling()) return 0.0f;
    const double now = engine::Time::GameTime();
    auto found = seenEnemies_.find(enemy.GetNode());
    const Seen* seen = found != seenEnemies_.end() ? &found->second : nullptr;
    const AgentController* agent = enemy.agentController.Get();
    const float speed = std::max(agent ? agent->GetSpeed() : 0.0f, seen ? seen->fullSpeed : 0.0f);
    float eta = speed > 0.05f ? std::max(0.0f, distance - enemy.killRange) / speed : 1e9f;
    if (seen && seen->frozenSince >= 0.0)
        eta += std::max(0.0f, kFreezeSeconds - static_cast<float>(now - seen->frozenSince));
    if (enemy.GetNode()->GetComponent<Bomber>()) {
        float landing = kChargeFlight + kNextThrow;
        for (const auto& [node, charge] : seenCharges_)
            if (charge.fullSpeed > kChargeSpeed)
                landing = std::min(landing, kChargeFlight - static_cast<float>(now - charge.firstSeen));
        eta = std::min(eta, std::max(0.0f, landing));
    }
    return eta;
}

engine::Vec3 AutoplayBot::Intercept(const engine::Vec3& point, const engine::Vec3& velocity) const {
    Player* rig = VDBehaviour::player();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!character) return point;
    const engine::Vec3 from = character->GetNode()->Position();
    engine::Vec3 aim = point;
    // The power on its way out flies at its own speed; the next one is most likely a fire ball.
    const std::string& flying = !code_.empty() ? code_ : rig->skillInCooldown ? lastCode_ : std::string("ABC");
    const float speed = AutoplayTactics::FlightSpeed(flying);
    for (int i = 0; i < 3; ++i) aim = point + velocity * (glm::length(aim - from) / speed);
    return aim;
}

// A charge in the air that lands before its thrower can be struck down is shot down instead.
bool AutoplayBot::ChargeToShoot(Game& game, engine::Vec3& point) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!map || !character || seenCharges_.empty()) return false;
    const engine::Vec3 at = character->GetNode()->Position();
    float strikeDown = 1e9f;
    for (Enemy* enemy : map->GetAllEnemiesOnStep())
        if (enemy->isAlive && enemy->GetNode()->GetComponent<Bomber>())
            strikeDown = std::min(strikeDown, AutoplayTactics::SureCast(glm::length(enemy->GetNode()->Position() - at)) *
                                                  (enemy->isArmor ? 2.0f : 1.0f));
    if (strikeDown >= 1e9f) return false;  // thrown by the dead: harmless
    const double now = engine::Time::GameTime();
    const Seen* soonest = nullptr;
    float soonestLanding = 1e9f;
    for (const auto& [node, charge] : seenCharges_) {
        const float landing = kChargeFlight - static_cast<float>(now - charge.firstSeen);
        if (landing < soonestLanding && charge.node.Get() && charge.fullSpeed > kChargeSpeed) {
            soonest = &charge;
            soonestLanding = landing;
        }
    }
    if (!soonest || soonestLanding > strikeDown + kChargeMargin || soonestLanding < kChargeLast) return false;
    point = Intercept(soonest->position, soonest->velocity);
    return true;
}

bool AutoplayBot::AimErrorAt(const engine::Vec3& point, float& yaw, float& pitch) const {
    Player* rig = VDBehaviour::player();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!character) return false;
    engine::Node* model = character->GetNode();
    engine::Vec3 towards = point - model->Position();
    if (glm::length(towards) < 1e-3f) return false;
    engine::Vec3 wanted = engine::math::EulerAngles(engine::math::LookRotation(glm::normalize(towards)));
    engine::Vec3 facing = model->EulerAngles();
    yaw = engine::math::DeltaAngle(facing.y, wanted.y);
    pitch = engine::math::DeltaAngle(facing.x, wanted.x);
    return true;
}

DestructibleObjet* AutoplayBot::PropToBreak(Game& game) const {
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!map || !character) return nullptr;
    engine::Vec3 at = character->GetNode()->Position();
    if (Enemy* enemy = map->GetClosestAliveEnemy(at, false))
        if (glm::length(enemy->GetNode()->Position() - at) < kPropSafe) return nullptr;
    float facing = character->GetNode()->EulerAngles().y;
    DestructibleObjet* best = nullptr;
    float bestDistance = kPropReach;
    for (DestructibleObjet* prop : props_.Active(*map->GetNode())) {
        if (prop->broken || prop->tntOnly || !Showing(prop->GetNode())) continue;
        // A hostage breaks like a crate, and loses the level: never a prop to shoot, nor behind one.
        if (prop->GetComponent<Hostage>() || HostageNear(game, prop->GetNode()->Position())) continue;
        auto tries = propTries_.find(prop);
        if (tries != propTries_.end() && tries->second >= kPropTries) continue;
        engine::Vec3 towards = prop->GetNode()->Position() - at;
        towards.y = 0.0f;
        float distance = glm::length(towards);
        if (distance < 1.5f || distance >= bestDistance) continue;
        float bearing = glm::degrees(std::atan2(towards.x, towards.z));
        if (std::fabs(engine::math::DeltaAngle(facing, bearing)) > kPropView) continue;
        best = prop;
        bestDistance = distance;
    }
    return best;
}

AutoplayTactics::Situation AutoplayBot::Survey(Game& game, float reach) const {
    AutoplayTactics::Situation situation;
    Player* rig = VDBehaviour::player();
    Map* map = game.map.Get();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!map || !character) return situation;
    engine::Vec3 at = character->GetNode()->Position();
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
        if (!enemy->isAlive) continue;
        float distance = glm::length(enemy->GetNode()->Position() - at);
        if (distance > reach) continue;
        ++situation.inReach;
        if (enemy->isArmor) ++situation.armored;
        if (dynamic_cast<EnemyBoss*>(enemy)) situation.boss = true;
        if (enemy->GetNode()->GetComponent<Bomber>()) ++situation.bombers;
        if (distance < situation.nearest) {
            situation.nearest = distance;
            situation.nearestArmored = enemy->isArmor;
        }
        if (Coming(*enemy)) situation.threat = std::min(situation.threat, distance);
    }
    std::vector<AutoplayTactics::Threat> threats;
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
        if (!enemy->isAlive) continue;
        AutoplayTactics::Threat threat;
        threat.distance = glm::length(enemy->GetNode()->Position() - at);
        threat.eta = Eta(*enemy, threat.distance);
        if (auto* boss = dynamic_cast<EnemyBoss*>(enemy))
            threat.hits = boss->hps() + boss->armorHps();
        else if (enemy->isArmor)
            threat.hits = 2;
        situation.coming += Coming(*enemy) ? 1 : 0;
        threats.push_back(threat);
    }
    situation.slack = AutoplayTactics::Slack(threats);
    return situation;
}

// The letters of the sign buttons the level shows.
std::string AutoplayBot::Letters(Game& game) const {
    std::string letters;
    for (char letter : std::string("ABCD"))
        if (SignButton(game, letter)) letters += letter;
    return letters;
}

void AutoplayBot::StartWatching(Game& game, const std::string& code) {
    watchedCode_ = code;
    watchedSince_ = engine::Time::GameTime();
    watched_.clear();
    watchedProps_.clear();
    Map* map = game.map.Get();
    if (!map) return;
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
        Watched seen;
        seen.enemy = enemy;
        seen.alive = enemy->isAlive;
        seen.armor = enemy->isArmor;
        if (auto* boss = dynamic_cast<EnemyBoss*>(enemy)) seen.bossPoints = boss->hps() + boss->armorHps();
        if (AgentController* agent = enemy->agentController.Get()) seen.speed = agent->GetSpeed();
        if (AggroBehaviour* aggro = enemy->aggroBehaviour.Get()) {
            seen.focus = static_cast<int>(aggro->focus);
            seen.target = aggro->GetCurrentTarget();
        }
        seen.scale = enemy->GetNode()->LocalScale();
        watched_.push_back(seen);
    }
    for (DestructibleObjet* prop : props_.Active(*map->GetNode()))
        if (!prop->broken) watchedProps_.push_back(prop);
}

// A cast hit when, before the next one, an enemy of the stage died, lost armour or boss points,
// froze, changed sides or target, or changed size, or a prop broke.
void AutoplayBot::WatchCast(Game& game) {
    (void)game;
    bool hit = false;
    for (const Watched& seen : watched_) {
        Enemy* enemy = seen.enemy.Get();
        if (!enemy) {
            hit = true;
            break;
        }
        if (seen.alive && !enemy->isAlive) hit = true;
        if (seen.armor && !enemy->isArmor) hit = true;
        if (auto* boss = dynamic_cast<EnemyBoss*>(enemy); boss && boss->hps() + boss->armorHps() < seen.bossPoints)
            hit = true;
        AgentController* agent = enemy->agentController.Get();
        if (enemy->isActive && agent && seen.speed > 0.0f && agent->GetSpeed() <= 0.0f && !enemy->IsKilling())
            hit = true;
        if (AggroBehaviour* aggro = enemy->aggroBehaviour.Get()) {
            if (static_cast<int>(aggro->focus) != seen.focus) hit = true;
            if (seen.target && aggro->GetCurrentTarget() && aggro->GetCurrentTarget() != seen.target) hit = true;
        }
        if (glm::length(enemy->GetNode()->LocalScale() - seen.scale) > 0.05f) hit = true;
        if (hit) break;
    }
    for (const auto& prop : watchedProps_)
        if (!prop || prop->broken) hit = true;
    if (hit) {
        tactics_.Hit(watchedCode_);
        // A hit while the boost quickens the ninja is the boost's too.
        if (engine::Time::GameTime() < boostedUntil_) {
            tactics_.Hit(kBoost);
            boostedUntil_ = -1.0;  // once per boost
        }
        watchedCode_.clear();
    } else if (engine::Time::GameTime() - watchedSince_ > kCastWatch) {
        watchedCode_.clear();
    }
}

// A summon never seen to hit is watched on its own: its insects take seconds to land and run to
// an enemy, and the next cast must not hide what they do.
void AutoplayBot::StartWatchingSummon(const std::string& code) {
    auto tally = tactics_.Tallies().find(code);
    if (tally != tactics_.Tallies().end() && tally->second.hit > 0) return;
    for (const AutoplayTactics::Code& known : AutoplayTactics::Codes())
        if (code == known.letters && std::string(known.skill).rfind("InvokeBug", 0) == 0) {
            summonCode_ = code;
            summonSkill_ = known.skill;
            summonSince_ = engine::Time::GameTime();
        }
}

bool AutoplayBot::SummonedBy(const engine::Node& insect, const std::string& skill) {
    for (const engine::Node* node = &insect; node; node = node->Parent())
        if (node->Name().rfind(skill, 0) == 0 &&
            (node->Name().size() == skill.size() || !std::isalpha(static_cast<unsigned char>(node->Name()[skill.size()]))))
            return true;
    return false;
}

// The summon hit once one of its insects is seen at a live enemy.
void AutoplayBot::WatchSummon(Game& game) {
    Map* map = game.map.Get();
    auto tally = tactics_.Tallies().find(summonCode_);
    const bool hitAlready = tally != tactics_.Tallies().end() && tally->second.hit > 0;
    if (!map || hitAlready || engine::Time::GameTime() - summonSince_ > kCastWatch) {
        summonCode_.clear();
        return;
    }
    for (Bug* insect : insects_.Active(*map->GetNode())) {
        if (!SummonedBy(*insect->GetNode(), summonSkill_)) continue;
        const engine::Vec3 at = insect->GetNode()->Position();
        for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
            engine::Vec3 apart = enemy->GetNode()->Position() - at;
            apart.y = 0.0f;
            if (!enemy->isAlive || glm::length(apart) > kBugOnEnemy) continue;
            tactics_.Hit(summonCode_);
            if (tracing_)
                std::fprintf(stderr, "bot: %s seen at %s after %.1f s\n", summonCode_.c_str(),
                             enemy->GetNode()->Name().c_str(), engine::Time::GameTime() - summonSince_);
            summonCode_.clear();
            return;
        }
    }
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

// The code for what the ninja faces, among those its sign buttons make.
std::string AutoplayBot::ChooseCode(Game& game) {
    letters_ = Letters(game);
    AutoplayTactics::Situation situation = Survey(game, kCastReach);
    double now = engine::Time::GameTime();
    situation.controlRecently = now - lastControl_ < kControlPause;
    situation.stalled = now - lastFall_ > kStall;
    std::string code = tactics_.Choose(situation, letters_);
    // The black hole opens where the middle of the screen meets an enemy, and nowhere otherwise:
    // that is brought onto the target first, for a moment, as a player does.
    if (code == kBlackHoleCode && !ViewCentreOnEnemy()) {
        if (!holeAim_) {
            holeAim_ = true;
            holeAimSince_ = now;
        }
        if (now - holeAimSince_ < kHoleAimLimit) return "";
        situation.centreOnEnemy = false;
        code = tactics_.Choose(situation, letters_);
    }
    if (code != kBlackHoleCode) holeAim_ = false;
    // Unless the crowd is frozen first, a bomber in the sights, or its charge, gets what flies
    // straight and surely kills.
    engine::Vec3 charge{0.0f};
    const bool freeze = code == "ACB";
    if (!freeze && ChargeToShoot(game, charge)) code = "ABC";
    if (Enemy* target = Target(game); !freeze && target && target->GetNode()->GetComponent<Bomber>()) code = "ABC";
    for (const AutoplayTactics::Code& known : AutoplayTactics::Codes())
        if (code == known.letters && known.role == AutoplayTactics::Role::Control) lastControl_ = now;
    if (tracing_)
        std::fprintf(stderr, "bot: code %s (reach %d, nearest %.1f, coming %.1f, slack %.1f%s%s)\n", code.c_str(),
                     situation.inReach, situation.nearest, situation.threat, situation.slack,
                     situation.boss ? ", boss" : "", situation.stalled ? ", stalled" : "");
    return code;
}

// A full ki gauge is spent at once: its button starts the ultimate.
bool AutoplayBot::TapUltimate(Game& game) {
    MenuGame* menu = game.menuGame.Get();
    KiBar* gauge = menu ? menu->kiBar.Get() : nullptr;
    engine::Button* button = menu ? Pressable(menu->bKiPower) : nullptr;
    if (!button || !gauge || menu->activeUltimate || gauge->fillAmount < 1.0f) return false;
    if (!AutoplayTactics::UltimateAffordable(Survey(game, kCastReach))) return false;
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
        ++codesCast_;
        ++current_.codes[code_];
        // A fire ball at a crate says nothing about how well the code fights.
        if (!castAtProp_ && !ultimateCode_) {
            tactics_.Cast(code_);
            if (code_ == kBoost)
                boostedUntil_ = engine::Time::GameTime() + kBoostSeconds;
            else
                StartWatching(game, code_);
            StartWatchingSummon(code_);
        }
        ultimateCode_ = false;
        holeAim_ = false;
        lastCode_ = code_;
        code_.clear();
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
