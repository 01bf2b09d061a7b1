#include "game/player/ComboTable.h"

#include <array>

namespace kuji {

namespace {

constexpr std::string_view kNone = ComboTable::kNoPlaceholder;

// Id 7 serves two codes with different skills; ids 23 and 24 are unused.
constexpr std::array<ComboTable::Entry, 29> kEntries{{
    {"ABC", 1, "FireBall", "FireBall"},
    {"CBA", 2, "LaserPlaceHolder", "Laser"},
    {"ACB", 3, kNone, "Paralysis"},
    {"BAC", 4, kNone, "Pistols"},
    {"CAB", 5, "MutationPlaceHolder", "Mutation"},
    {"BCA", 6, kNone, "InvokeBugs"},
    {"BDA", 7, kNone, "InvokeBugQueen"},
    {"DAC", 7, kNone, "BlackHole"},
    {"ABD", 8, kNone, "ShootingBalls"},
    {"ADB", 9, kNone, "Shurikens"},
    {"DCB", 10, kNone, "Resizer"},
    {"DBA", 11, "Tornado", "Tornado"},
    {"BCD", 12, "FirePunch", "FirePunch"},
    {"BDC", 13, kNone, "BallRaiton"},
    {"CDA", 14, "BubbleBlast", "BubbleBlast"},
    {"ACD", 15, kNone, "Katana"},
    {"CDB", 16, "CharmPlaceHolder", "Charm"},
    {"DCA", 17, kNone, "LineBumper"},
    {"DAB", 18, kNone, "DarkHands"},
    {"CBD", 19, "KunaisPlaceHolder", "KunaiRain"},
    {"DBC", 20, kNone, "Fear"},
    {"ADC", 21, "Hydrocanon", "Hydrocanon"},
    {"BAD", 22, kNone, "Boost"},
    {"EFG", 25, kNone, "FireLaser"},
    {"EGF", 26, kNone, "MegaPunch"},
    {"GEF", 27, kNone, "Seism"},
    {"GFE", 28, kNone, "InvokeUltimateBugs"},
    {"FGE", 29, kNone, "InvokeSwords"},
    {"FEG", 30, kNone, "UltimateMutation"},
}};

}  // namespace

std::span<const ComboTable::Entry> ComboTable::Entries() { return kEntries; }

const ComboTable::Entry* ComboTable::Find(std::string_view code) {
    for (const Entry& entry : kEntries)
        if (entry.code == code) return &entry;
    return nullptr;
}

}  // namespace kuji
