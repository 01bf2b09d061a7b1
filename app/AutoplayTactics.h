#pragma once
#include <map>
#include <string>
#include <vector>

namespace kuji::app {

// How the autoplay bot picks a sign code: by what stands in front of the ninja (a crowd, armour,
// a boss, one enemy close by), among the codes its sign buttons can make, the least tried first,
// so that over a run every code gets its turn. It also keeps, per code, how often it was cast
// and how often the cast hit something.
class AutoplayTactics {
public:
    // Near: a power that falls a few metres ahead of the ninja (the kunai rain).
    enum class Role { Single, Crowd, Pierce, Boss, Control, Near, Any };

    struct Situation {
        int inReach = 0;        // enemies of the stage close enough to cast at
        int armored = 0;        // of those, how many wear armour
        bool boss = false;      // a boss among them
        int bombers = 0;        // enemies that throw charges from afar
        float nearest = 1e9f;   // distance to the closest one
        bool nearestArmored = false;
        float threat = 1e9f;    // distance to the closest one still coming (not frozen)
        bool controlRecently = false;  // a freeze, a fear or a charm was cast a moment ago
        bool stalled = false;          // no enemy has fallen for a while
        int coming = 0;                // enemies walking at the ninja (or striking)
        // Seconds to spare if every enemy, most urgent first, is struck down with the fire ball:
        // below zero one of them strikes (or a charge lands) first.
        float slack = 1e9f;
        // The middle of the screen points at an enemy, or can be brought there: a black hole opens.
        bool centreOnEnemy = true;
    };

    // One enemy as the bot sees it, for the slack.
    struct Threat {
        float eta = 1e9f;       // seconds before it can strike (or its charge lands)
        float distance = 0.0f;
        int hits = 1;           // fire balls it takes: two with armour, a boss's health bar
    };

    // Time enough to watch what a new code does before the next one.
    static bool Unhurried(const Situation& situation);
    // Time enough for the ultimate: its clip, then a code that may strike nothing at once.
    static bool UltimateAffordable(const Situation& situation);
    // Metres a second the power of `code` flies at, to lead a moving target by; the fire ball's
    // for one that does not fly.
    static float FlightSpeed(const std::string& code);
    // Seconds one fire ball takes from the first sign to a hit `distance` metres away.
    static float SureCast(float distance);
    // The slack of `threats`: each is struck down in turn, the most urgent first.
    static float Slack(std::vector<Threat> threats);

    struct Code {
        const char* letters;
        const char* skill;
        Role role;
    };

    struct Tally {
        int cast = 0;
        int hit = 0;
    };

    // Every code of the four normal signs, with the power it casts and what it is good for.
    static const std::vector<Code>& Codes();

    // Whether a code of `role` suits the situation.
    static bool Suits(Role role, const std::string& code, const Situation& situation);

    // A code made of `letters` only (the sign buttons shown) for the situation.
    std::string Choose(const Situation& situation, const std::string& letters) const;

    void Cast(const std::string& code) { ++tallies_[code].cast; }
    void Hit(const std::string& code) { ++tallies_[code].hit; }
    const std::map<std::string, Tally>& Tallies() const { return tallies_; }

    // "ABC FireBall 12/11, ..." for every code made of `letters`, and the codes never cast or
    // that never hit.
    std::string Report(const std::string& letters) const;
    std::vector<std::string> Unused(const std::string& letters) const;
    std::vector<std::string> Missed(const std::string& letters) const;

    static bool Makeable(const std::string& code, const std::string& letters);

private:
    // Never seen to hit, and tried only a few times.
    bool Untested(const std::string& code) const;
    // Cast before and never seen to hit, with tries left.
    bool Retried(const std::string& code) const;
    int Score(const std::string& code, bool calm) const;

    std::map<std::string, Tally> tallies_;
};

}  // namespace kuji::app
