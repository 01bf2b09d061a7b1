#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/AutoplayTactics.h"
#include "engine/core/ComponentCensus.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Button;
class Node;
}

namespace kuji {
class Bug;
class Cage;
class DestructibleObjet;
class Enemy;
class Game;
class Hostage;
class TNT;
}

namespace kuji::app {

// A player made of code, for CI and demos. After every frame it looks at what the screen shows
// and queues the tap a player would make there (through the engine's input, so it takes effect
// in the next frame exactly like a real touch): play at home, next on the win screen once the
// coins have landed, the free scroll and then leave at the reward chest, retry on the lose
// screen, close on an advertisement once its countdown allows it. In a level it turns the ninja
// with drags and taps the codes its sign buttons make, chosen by what it faces (AutoplayTactics),
// and breaks the props beside the way while no enemy is near. It never changes the game's state
// by any other way. One line per finished level goes to the line sink; a screen that does not
// move on ends the run as failed.
class AutoplayBot {
public:
    struct Settings {
        int levels = 0;                  // stop after this many finished levels; 0: never
        float levelTimeLimit = 300.0f;   // game seconds; a level still running then counts as lost
        float tapPause = 0.5f;           // real seconds a button is on screen before the bot taps it
        float retapInterval = 1.0f;      // real seconds between taps while the screen stays the same
        float noGameTimeout = 5.0f;      // real seconds to wait for the game to show up
    };

    enum class Outcome { Won, Lost, TimedOut };
    struct LevelResult {
        int level = 0;
        Outcome outcome = Outcome::Lost;
        double gameSeconds = 0.0;
        // What the level was: filled in by a run, left empty by hand-made results.
        std::string map;
        int stages = 0;
        int enemies = 0;
        int coins = 0;        // saved from the level (enemies, props, companions)
        int chestCoins = 0;   // from the reward chest that followed it
        int totalCoins = 0;   // owned afterwards
        std::map<std::string, int> codes;  // sign codes cast, by code
        std::string cause;                 // for a lost level: the stage and what struck
    };

    using LineSink = std::function<void(const std::string&)>;

    // The default sink prints each line to standard output at once.
    explicit AutoplayBot(Settings settings, LineSink sink = {});

    // Called once after each engine frame with that frame's real (unscaled) time.
    void AfterFrame(float realDt);

    // True once the asked number of levels is finished, or the bot cannot play at all.
    bool Done() const { return done_; }
    // 0 when every level asked for was played and won; 1 otherwise.
    int ExitCode() const;

    const std::vector<LevelResult>& Results() const { return results_; }
    int ChestVisits() const { return chestVisits_; }
    int AdsClosed() const { return adsClosed_; }
    int CodesCast() const { return codesCast_; }
    int UltimatesCast() const { return ultimatesCast_; }
    const AutoplayTactics& Tactics() const { return tactics_; }

    // One line: levels won of those played, codes cast, chests opened, advertisements closed.
    std::string Summary() const;
    // One line: each code the player had, how often it hit of how often it was cast.
    std::string CodesLine() const;

    static std::string FormatLine(const LevelResult& result, float levelTimeLimit);

private:
    enum class Screen { None, Advertisement, Home, Playing, Win, Chest, Lose };

    static const char* ToString(Screen screen);
    Screen Look(Game& game) const;
    void Track(Game& game);
    engine::Button* Choose(Game& game, Screen screen);
    engine::Button* ChooseOnAdvertisement();
    engine::Button* ChooseInChest(Game& game);
    engine::Button* ChooseAtHome(Game& game);
    // While a level runs: turn towards the closest enemy with drags, then tap a sign code.
    void PlayLevel(Game& game, float realDt);
    // Degrees of yaw and pitch the character still has to turn to face the closest enemy;
    // false when there is no enemy to face.
    bool AimError(Game& game, float& yaw, float& pitch) const;
    bool AimErrorAt(const engine::Vec3& point, float& yaw, float& pitch) const;
    bool ViewAimErrorAt(const engine::Vec3& point, float& yaw, float& pitch) const;
    // Whether the middle of the screen points at an enemy.
    static bool ViewCentreOnEnemy();
    Enemy* Target(Game& game) const;
    bool InReach(Game& game) const;
    // Where to aim: a locked cage within reach, else the closest enemy.
    bool AimPoint(Game& game, engine::Vec3& point) const;
    bool AimingAtCage(Game& game) const;
    bool HostageInTheWay(Game& game) const;
    bool HostageNear(Game& game, const engine::Vec3& point) const;
    bool TapUltimate(Game& game);
    bool UltimatePanelShowing(Game& game) const;
    std::string ChooseUltimateCode() const;
    // A breakable prop near the ninja and in front of it, while no enemy is close.
    DestructibleObjet* PropToBreak(Game& game) const;
    AutoplayTactics::Situation Survey(Game& game, float reach) const;
    // What the bot has watched of each enemy and of each charge in flight, frame after frame.
    void Observe(Game& game);
    // Seconds before `enemy` can strike the ninja, or before a charge of it lands.
    float Eta(const Enemy& enemy, float distance) const;
    // Where a fire ball thrown now meets something at `point` moving at `velocity`.
    engine::Vec3 Intercept(const engine::Vec3& point, const engine::Vec3& velocity) const;
    // A flying charge that lands before its thrower can be struck down: it is shot instead.
    bool ChargeToShoot(Game& game, engine::Vec3& point) const;
    std::string Letters(Game& game) const;
    // Whether anything of the stage changed since the last cast began: a hit.
    void WatchCast(Game& game);
    bool WatchingTrial(Game& game) const;
    void StartWatching(Game& game, const std::string& code);
    void StartWatchingSummon(const std::string& code);
    void WatchSummon(Game& game);
    // Whether `insect` (or a group it is in) was summoned by `skill`.
    static bool SummonedBy(const engine::Node& insect, const std::string& skill);
    void ReportLevel(Game& game);
    std::string LossCause(Game& game) const;
    bool TapBonusSkill(Game& game);
    void TraceLevel(Game& game) const;
    void Drag(float yaw, float pitch);
    void ContinueDrag(float realDt);
    engine::Button* SignButton(Game& game, char letter) const;
    void TapNextSign(Game& game);
    std::string ChooseCode(Game& game);
    // `begun` made up to three letters with signs it does not use yet.
    std::string Complete(Game& game, const std::string& begun) const;
    void TapWhenSettled(engine::Button* target, float realDt);
    void Finish(Game& game, Outcome outcome);
    void GiveUp(const std::string& why);
    void WaitForGame(float realDt);

    Settings settings_;
    LineSink sink_;
    bool done_ = false;
    bool tracing_ = false;  // KUJI_BOT_TRACE set: each screen, and the level twice a second, to stderr
    bool gameMissing_ = false;
    bool stuck_ = false;
    float stuckFor_ = 0.0f;  // real seconds with nothing to press off the in-game screen
    float onScreenFor_ = 0.0f;  // real seconds on the same screen off the in-game one
    double screenShownAt_ = 0.0;  // game time the current screen came up
    float waitedForGame_ = 0.0f;

    Screen lastScreen_ = Screen::None;
    // The level being played: its number and when it started, in game time.
    bool inLevel_ = false;
    int level_ = 0;
    double levelStart_ = 0.0;
    bool leavingLevel_ = false;  // a level over its time limit, on its way back home
    LevelResult current_;         // the level being played (or just won, until home again)
    bool wonAwaitingHome_ = false;  // its line waits for the coins to be saved
    int coinsAtStart_ = 0;
    int coinsBeforeChest_ = -1;

    // The cast being watched for its effect, and what the stage looked like when it began.
    struct Watched {
        engine::Ref<Enemy> enemy;
        bool alive = false;
        bool armor = false;
        int bossPoints = 0;
        float speed = 0.0f;
        int focus = 0;
        engine::Node* target = nullptr;
        engine::Vec3 scale{1.0f};
    };
    std::string watchedCode_;
    double watchedSince_ = 0.0;
    std::vector<Watched> watched_;
    std::vector<engine::Ref<DestructibleObjet>> watchedProps_;
    std::string summonCode_;   // a summon never seen to hit, watched on its own
    std::string summonSkill_;
    double summonSince_ = 0.0;
    AutoplayTactics tactics_;
    engine::Ref<DestructibleObjet> propTarget_;
    std::map<const DestructibleObjet*, int> propTries_;
    std::string letters_;  // the sign letters shown in the last level
    bool holeAim_ = false;          // the middle of the screen, not the hands, is aimed (a black hole)
    double holeAimSince_ = 0.0;
    double lastControl_ = -100.0;  // game time of the last freeze, fear or charm
    bool castAtProp_ = false;      // the code being tapped is aimed at a prop
    double lastFall_ = 0.0;        // game time an enemy last fell (or a stage began)
    int lastAlive_ = 0;
    int lastStage_ = -1;
    struct Seen {
        engine::Ref<engine::Node> node;
        engine::Vec3 position{0.0f};
        engine::Vec3 velocity{0.0f};
        float fullSpeed = 0.0f;     // the fastest it was seen walking
        double frozenSince = -1.0;  // game time it stopped under a freeze, or -1
        double firstSeen = 0.0;
    };
    std::map<const void*, Seen> seenEnemies_;
    std::map<const void*, Seen> seenCharges_;
    double lastObserved_ = -1.0;
    double boostedUntil_ = -1.0;  // game time the boost cast last wears off
    mutable engine::Ref<Enemy> aimedEnemy_;  // the enemy the aim is on
    // What the bot looks for many times a frame, found again only when the scene's structure
    // changes: a walk of the whole map for each question was a fifth of a headless run.
    mutable engine::ComponentCensus<Cage> cages_;
    mutable engine::ComponentCensus<Hostage> hostages_;
    mutable engine::ComponentCensus<DestructibleObjet> props_;
    mutable engine::ComponentCensus<Bug> insects_;
    mutable engine::ComponentCensus<TNT> charges_;
    void NoteFalls(Game& game);

    bool askedForBonus_ = false;  // this home visit's offer was answered with a tap on a bonus
    float advertisementShown_ = 0.0f;  // real seconds the current advertisement has been up

    engine::Ref<engine::Button> target_;  // the button the bot means to tap, and for how long
    float targetShown_ = 0.0f;            // it has been on screen (real seconds)
    engine::Ref<engine::Button> bonusTile_;  // the offer tile the bot means to take

    // The drag in progress while aiming: the pixels it still has to move.
    engine::Vec2 dragLeft_{0.0f};
    engine::Vec2 dragAt_{0.0f};
    bool dragging_ = false;
    // The sign code being tapped and how many of its letters went in.
    std::string code_;
    std::string lastCode_;  // the code last tapped in full: its power may still be on its way
    size_t codeTapped_ = 0;
    int codesCast_ = 0;
    int ultimatesCast_ = 0;
    int castsAtCage_ = 0;  // this level
    bool ultimateCode_ = false;  // the code being tapped is one of the ultimate panel's
    float signPause_ = 0.0f;  // real seconds since the last sign tap
    float sinceBonusSkill_ = 0.0f;
    int bonusSkillsCast_ = 0;

    std::vector<LevelResult> results_;
    int chestVisits_ = 0;
    int adsClosed_ = 0;
};

}  // namespace kuji::app
