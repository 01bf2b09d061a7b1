#pragma once
#include <string>
#include <vector>

namespace kuji {

// The experiment switches a run may turn on (all off by default), one set per engine. Set once at
// launch from the command line, or by tests; the game's switch queries read them.
class Experiments {
public:
    static constexpr const char* ULTIMATE = "ultimate";  // the ki gauge and the ultimate panel

    // The names that can be turned on, in the order the help lists them.
    static const std::vector<std::string>& Known();
    static bool IsKnown(const std::string& name);

    // False (and nothing changes) for a name that is not known.
    static bool SetOn(const std::string& name, bool on = true);
    static bool IsOn(const std::string& name);
    static void Reset();
};

}  // namespace kuji
