#include "app/AutoplayTactics.h"

#include <algorithm>

namespace kuji::app {

namespace {

using Role = AutoplayTactics::Role;

constexpr int kCrowd = 3;
constexpr int kTrials = 3;           // tries an armour-piercing power gets before it is given up
constexpr int kCoverageTries = 10;   // calm tries a code gets before it goes to the back of the queue
constexpr float kNearReach = 9.0f;   // the kunai rain lands between about 1 and 8 m ahead
constexpr float kNearHeld = 3.0f;    // and is tried only on enemies held this many seconds more
// A slow power that missed (the insects, the bubble) is tried again only on enemies this close,
// where it has the time to reach them.
constexpr float kRetryReach = 12.0f;

// Seconds of slack, the time to spare once every enemy is struck down with the fire ball, most
// urgent first. Below kPressed the crowd is frozen (or the closest shot); below kSure only the
// fire ball goes; from kCalm on a new code may be tried, a miss costing no more than a cast.
constexpr float kPressed = 1.5f;
constexpr float kSure = 2.5f;
constexpr float kCalm = 3.5f;
constexpr float kWatch = 2.0f;  // a new code is watched at work while this much is to spare
// The ultimate's clip (about 1.5 s) and its code's cast (about 2 s): the hands are tied that long
// and its power may miss. With no enemy left on the stage the level may end before its code goes.
constexpr float kUltimateSpare = 3.5f;
constexpr float kNobodyLeft = 1e8f;
constexpr float kFireBallSpeed = 18.0f;  // metres a second
constexpr float kSureCycle = 1.8f;       // seconds from the first sign to the next free hands

constexpr const char* kFreeze = "ACB";
constexpr const char* kBlackHole = "DAC";  // the paralysis: every enemy of the stage stops for a while

// The code a player trusts when nothing else fits.
bool Sure(const std::string& code) { return code == "ABC"; }

bool Slow(const std::string& code) { return code == "BCA" || code == "BDA" || code == "CDA"; }

bool Calm(const AutoplayTactics::Situation& situation) {
    return situation.slack >= kCalm && !situation.boss && !situation.stalled && situation.bombers == 0;
}

}  // namespace

const std::vector<AutoplayTactics::Code>& AutoplayTactics::Codes() {
    static const std::vector<Code> codes = {
        {"ABC", "FireBall", Role::Single},      {"CBA", "Laser", Role::Single},
        {"ACB", "Paralysis", Role::Control},    {"BAC", "Pistols", Role::Single},
        {"CAB", "Mutation", Role::Pierce},      {"BCA", "InvokeBugs", Role::Boss},
        {"BDA", "InvokeBugQueen", Role::Boss},  {"DAC", "BlackHole", Role::Crowd},
        {"ABD", "ShootingBalls", Role::Crowd},  {"ADB", "Shurikens", Role::Boss},
        {"DCB", "Resizer", Role::Control},      {"DBA", "Tornado", Role::Crowd},
        {"BCD", "FirePunch", Role::Single},     {"BDC", "BallRaiton", Role::Single},
        {"CDA", "BubbleBlast", Role::Pierce},   {"ACD", "Katana", Role::Single},
        {"CDB", "Charm", Role::Pierce},         {"DCA", "LineBumper", Role::Crowd},
        {"DAB", "DarkHands", Role::Crowd},      {"CBD", "KunaiRain", Role::Near},
        {"DBC", "Fear", Role::Control},         {"ADC", "Hydrocanon", Role::Single},
        {"BAD", "Boost", Role::Any},
    };
    return codes;
}

// Calm (nothing coming close), any code that fits the moment: area powers for a crowd,
// armour-piercing ones for armour, lasting and many-hit ones for a boss, a freeze or a fear
// when nothing froze or scared them just before. Under pressure only the powers that strike.
bool AutoplayTactics::Suits(Role role, const std::string& code, const Situation& situation) {
    // Scared enemies run out of reach, and a bomber throws on from there.
    if (code == "DBC" && situation.bombers > 0) return false;
    const bool calm = Calm(situation);
    switch (role) {
        case Role::Single: return true;
        case Role::Crowd: return situation.inReach >= kCrowd || calm;
        case Role::Pierce: return situation.nearestArmored || (calm && situation.armored > 0);
        case Role::Boss: return situation.boss || calm;
        // Held already: a shrink or a fear still shows what it does.
        case Role::Control: return calm && situation.inReach >= 2;
        // Close enemies that are held (frozen or scared), not coming: time for a rain at their feet.
        case Role::Near: return situation.nearest < kNearReach && situation.slack > kNearHeld;
        case Role::Any: return calm;
    }
    return false;
}

bool AutoplayTactics::Makeable(const std::string& code, const std::string& letters) {
    return std::all_of(code.begin(), code.end(), [&](char c) { return letters.find(c) != std::string::npos; });
}

// Calm: a code never seen to hit first, for a few tries; then the least tried (a miss counts as
// two tries), so that every code gets its turn.
// Under pressure: the one that hit most often, in thousandths (a code never tried scores last).
int AutoplayTactics::Score(const std::string& code, bool calm) const {
    auto found = tallies_.find(code);
    Tally tally = found == tallies_.end() ? Tally{} : found->second;
    if (calm && tally.hit == 0 && tally.cast < kCoverageTries) return tally.cast;
    if (calm) return kCoverageTries + tally.cast + 2 * (tally.cast - tally.hit);
    if (tally.cast == 0) return 1000;
    return 1000 - (1000 * tally.hit) / (tally.cast + 1) + tally.cast / 8;
}

bool AutoplayTactics::Unhurried(const Situation& situation) { return situation.slack >= kWatch && !situation.stalled; }

bool AutoplayTactics::UltimateAffordable(const Situation& situation) {
    return situation.slack >= kUltimateSpare && situation.slack < kNobodyLeft && !situation.stalled;
}

float AutoplayTactics::FlightSpeed(const std::string& code) {
    static const std::map<std::string, float> speeds = {
        {"CBA", 24.0f}, {"BAC", 30.0f}, {"DBA", 8.0f}, {"BDC", 14.0f}, {"CDA", 6.0f}, {"ACD", 20.0f},
    };
    auto found = speeds.find(code);
    return found == speeds.end() ? kFireBallSpeed : found->second;
}

float AutoplayTactics::SureCast(float distance) { return kSureCycle + distance / kFireBallSpeed; }

float AutoplayTactics::Slack(std::vector<Threat> threats) {
    std::sort(threats.begin(), threats.end(), [](const Threat& a, const Threat& b) { return a.eta < b.eta; });
    float spent = 0.0f;
    float slack = 1e9f;
    for (const Threat& threat : threats) {
        spent += static_cast<float>(std::max(1, threat.hits)) * SureCast(threat.distance);
        slack = std::min(slack, threat.eta - spent);
    }
    return slack;
}

// Short of time with several coming (or a boss): freeze them all first, as a player learns to;
// otherwise the fire ball at the most urgent. With time to spare, what suits the moment.
std::string AutoplayTactics::Choose(const Situation& situation, const std::string& letters) const {
    const bool calm = Calm(situation);
    const bool pressed = situation.slack < kPressed || (situation.boss && situation.coming > 0);
    if (pressed && situation.coming >= 2 - (situation.boss ? 1 : 0) && !situation.controlRecently &&
        Makeable(kFreeze, letters))
        return kFreeze;
    if (situation.slack < kSure || situation.stalled) return "ABC";
    std::string best;
    int bestScore = 0;
    auto consider = [&](const Code& code, bool fits) {
        if (!fits || !Makeable(code.letters, letters)) return;
        if (code.letters == std::string(kBlackHole) && !situation.centreOnEnemy) return;
        int score = Score(code.letters, calm);
        if (best.empty() || score < bestScore) {
            best = code.letters;
            bestScore = score;
        }
    };
    // Armour in front and time to spare: an armour-piercing power that never hit gets a few chances.
    if (situation.nearestArmored)
        for (const Code& code : Codes()) {
            auto found = tallies_.find(code.letters);
            Tally tally = found == tallies_.end() ? Tally{} : found->second;
            if (code.role == Role::Pierce && Makeable(code.letters, letters) && tally.hit == 0 && tally.cast < kTrials)
                return code.letters;
        }
    // Held enemies close by: a short-range power that never hit gets a few chances too.
    if (situation.nearest < kNearReach && situation.slack > kNearHeld)
        for (const Code& code : Codes()) {
            auto found = tallies_.find(code.letters);
            Tally tally = found == tallies_.end() ? Tally{} : found->second;
            if (code.role == Role::Near && Makeable(code.letters, letters) && tally.hit == 0 && tally.cast < kTrials)
                return code.letters;
        }
    // Held enemies close by: a slow power that missed before gets its next chance where it can hit.
    if (situation.nearest < kRetryReach && situation.slack > kNearHeld) {
        for (const Code& code : Codes())
            if (Slow(code.letters) && Retried(code.letters)) consider(code, true);
        if (!best.empty()) return best;
    }
    // With time to spare, a code never seen to hit is tried whatever it is good for; a slow one
    // that missed waits for enemies close by.
    for (const Code& code : Codes()) {
        if (Slow(code.letters) && Retried(code.letters) && situation.nearest >= kRetryReach) continue;
        consider(code, Suits(code.role, code.letters, situation) || (calm && Untested(code.letters)));
    }
    // Nothing of that kind with these signs: whatever strikes straight ahead.
    if (best.empty())
        for (const Code& code : Codes()) consider(code, Sure(code.letters));
    return best.empty() ? "ABC" : best;
}

bool AutoplayTactics::Retried(const std::string& code) const {
    auto found = tallies_.find(code);
    return found != tallies_.end() && found->second.cast > 0 && Untested(code);
}

bool AutoplayTactics::Untested(const std::string& code) const {
    auto found = tallies_.find(code);
    return found == tallies_.end() || (found->second.hit == 0 && found->second.cast < kCoverageTries);
}

std::string AutoplayTactics::Report(const std::string& letters) const {
    std::string text;
    for (const Code& code : Codes()) {
        if (!Makeable(code.letters, letters)) continue;
        auto found = tallies_.find(code.letters);
        Tally tally = found == tallies_.end() ? Tally{} : found->second;
        if (!text.empty()) text += ", ";
        text += std::string(code.letters) + " " + code.skill + " " + std::to_string(tally.hit) + "/" +
                std::to_string(tally.cast);
    }
    return text;
}

std::vector<std::string> AutoplayTactics::Unused(const std::string& letters) const {
    std::vector<std::string> codes;
    for (const Code& code : Codes()) {
        auto found = tallies_.find(code.letters);
        if (Makeable(code.letters, letters) && (found == tallies_.end() || found->second.cast == 0))
            codes.push_back(code.letters);
    }
    return codes;
}

std::vector<std::string> AutoplayTactics::Missed(const std::string& letters) const {
    std::vector<std::string> codes;
    for (const Code& code : Codes()) {
        auto found = tallies_.find(code.letters);
        if (Makeable(code.letters, letters) && found != tallies_.end() && found->second.cast > 0 &&
            found->second.hit == 0)
            codes.push_back(code.letters);
    }
    return codes;
}

}  // namespace kuji::app
