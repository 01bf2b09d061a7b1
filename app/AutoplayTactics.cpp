#include "app/AutoplayTactics.h"

#include <algorithm>

namespace kuji::app {

namespace {

using Role = AutoplayTactics::Role;

constexpr float kDanger = 7.5f;  // an enemy this close must go now, with a power that surely kills
constexpr float kCalm = 10.0f;   // with every coming enemy this far a new code may be tried
constexpr int kCrowd = 3;
constexpr int kTrials = 3;           // tries an armour-piercing power gets before it is given up
constexpr float kCrowdNear = 14.0f;  // a crowd coming this close is frozen first
constexpr float kNearReach = 7.0f;   // the kunai rain lands between about 1 and 8 m ahead

constexpr const char* kFreeze = "ACB";  // the paralysis: every enemy of the stage stops for a while

// The code a player trusts when nothing else fits.
bool Sure(const std::string& code) { return code == "ABC"; }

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
    const bool calm = situation.nearest > kCalm && situation.inReach <= 2 && situation.armored == 0 && !situation.boss &&
                      !situation.stalled && situation.bombers == 0;
    switch (role) {
        case Role::Single: return true;
        case Role::Crowd: return situation.inReach >= kCrowd || calm;
        case Role::Pierce: return situation.nearestArmored || (calm && situation.armored > 0);
        case Role::Boss: return situation.boss || calm;
        case Role::Control: return calm && !situation.controlRecently && situation.inReach >= 2;
        // Close enemies that are held (frozen or scared), not coming: time for a rain at their feet.
        case Role::Near: return situation.nearest < kNearReach && situation.threat > kDanger;
        case Role::Any: return calm;
    }
    return false;
}

bool AutoplayTactics::Makeable(const std::string& code, const std::string& letters) {
    return std::all_of(code.begin(), code.end(), [&](char c) { return letters.find(c) != std::string::npos; });
}

// Calm: the least tried first (a miss counts as two tries), so that every code gets its turn.
// Under pressure: the one that hit most often, in thousandths (a code never tried scores last).
int AutoplayTactics::Score(const std::string& code, bool calm) const {
    auto found = tallies_.find(code);
    Tally tally = found == tallies_.end() ? Tally{} : found->second;
    if (calm) return tally.cast + 2 * (tally.cast - tally.hit);
    if (tally.cast == 0) return 1000;
    return 1000 - (1000 * tally.hit) / (tally.cast + 1) + tally.cast / 8;
}

// An enemy close, or a crowd coming: freeze them all first, as a player learns to.
std::string AutoplayTactics::Choose(const Situation& situation, const std::string& letters) const {
    const bool calm = situation.nearest > kCalm && situation.inReach <= 2 && situation.armored == 0 && !situation.boss &&
                      !situation.stalled && situation.bombers == 0;
    const bool pressed = situation.threat < kDanger || (situation.inReach >= kCrowd && situation.threat < kCrowdNear) ||
                         (situation.boss && situation.threat < 1e8f);
    if (pressed && !situation.controlRecently && Makeable(kFreeze, letters)) return kFreeze;
    std::string best;
    int bestScore = 0;
    auto consider = [&](const Code& code, bool fits) {
        if (!fits || !Makeable(code.letters, letters)) return;
        int score = Score(code.letters, calm);
        if (best.empty() || score < bestScore) {
            best = code.letters;
            bestScore = score;
        }
    };
    // Armour in front and time to spare: an armour-piercing power that never hit gets a few chances.
    if (situation.nearestArmored && situation.threat > kDanger)
        for (const Code& code : Codes()) {
            auto found = tallies_.find(code.letters);
            Tally tally = found == tallies_.end() ? Tally{} : found->second;
            if (code.role == Role::Pierce && Makeable(code.letters, letters) && tally.hit == 0 && tally.cast < kTrials)
                return code.letters;
        }
    // Held enemies close by: a short-range power that never hit gets a few chances too.
    if (situation.nearest < kNearReach && situation.threat > kDanger)
        for (const Code& code : Codes()) {
            auto found = tallies_.find(code.letters);
            Tally tally = found == tallies_.end() ? Tally{} : found->second;
            if (code.role == Role::Near && Makeable(code.letters, letters) && tally.hit == 0 && tally.cast < kTrials)
                return code.letters;
        }
    for (const Code& code : Codes()) consider(code, Suits(code.role, code.letters, situation));
    // Nothing of that kind with these signs: whatever strikes straight ahead.
    if (best.empty())
        for (const Code& code : Codes()) consider(code, Sure(code.letters));
    return best.empty() ? "ABC" : best;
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
