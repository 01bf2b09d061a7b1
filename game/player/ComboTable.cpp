/*
 * Maps a three-letter sign code to the power it casts, from a table fixed at compile time.
 * Player::CheckCode looks each finished code up with Find, takes null as a failed cast, and
 * otherwise copies the entry's fields into the cast.
 */
#include "game/player/ComboTable.h"

#include <array>

namespace kuji {

namespace {

constexpr std::string_view NONE = ComboTable::NO_PLACEHOLDER;

// Id 7 serves two codes with different skills; ids 23 and 24 are unused.
constexpr std::array<ComboTable::Entry, 29> ENTRIES{{
    {"ABC", 1, "FireBall", "FireBall"},
    {"CBA", 2, "LaserPlaceHolder", "Laser"},
    {"ACB", 3, NONE, "Paralysis"},
    {"BAC", 4, NONE, "Pistols"},
    {"CAB", 5, "MutationPlaceHolder", "Mutation"},
    {"BCA", 6, NONE, "InvokeBugs"},
    {"BDA", 7, NONE, "InvokeBugQueen"},
    {"DAC", 7, NONE, "BlackHole"},
    {"ABD", 8, NONE, "ShootingBalls"},
    {"ADB", 9, NONE, "Shurikens"},
    {"DCB", 10, NONE, "Resizer"},
    {"DBA", 11, "Tornado", "Tornado"},
    {"BCD", 12, "FirePunch", "FirePunch"},
    {"BDC", 13, NONE, "BallRaiton"},
    {"CDA", 14, "BubbleBlast", "BubbleBlast"},
    {"ACD", 15, NONE, "Katana"},
    {"CDB", 16, "CharmPlaceHolder", "Charm"},
    {"DCA", 17, NONE, "LineBumper"},
    {"DAB", 18, NONE, "DarkHands"},
    {"CBD", 19, "KunaisPlaceHolder", "KunaiRain"},
    {"DBC", 20, NONE, "Fear"},
    {"ADC", 21, "Hydrocanon", "Hydrocanon"},
    {"BAD", 22, NONE, "Boost"},
    {"EFG", 25, NONE, "FireLaser"},
    {"EGF", 26, NONE, "MegaPunch"},
    {"GEF", 27, NONE, "Seism"},
    {"GFE", 28, NONE, "InvokeUltimateBugs"},
    {"FGE", 29, NONE, "InvokeSwords"},
    {"FEG", 30, NONE, "UltimateMutation"},
}};

}  // namespace

std::span<const ComboTable::Entry> ComboTable::Entries() { return ENTRIES; }

// Compares whole strings, case included: "DBA" gives the entry with id 11, while "dba", "DBAC" and
// "CAD", the one order of A, C and D without an entry, give null. The pointer stays valid for the
// whole run, since the table has static storage.
const ComboTable::Entry* ComboTable::Find(std::string_view code) {
    for (const Entry& entry : ENTRIES)
        if (entry.code == code) return &entry;
    return nullptr;
}

}  // namespace kuji
