/*
 * Keeps the names of the switched-on experiments in a set that belongs to the current engine.
 * SetOn is the only way in and checks names against Known, so the set never holds an unknown one.
 */
#include "game/flow/Experiments.h"

#include <algorithm>
#include <set>

#include "engine/core/EngineLocal.h"

namespace kuji {

namespace {
engine::EngineLocal<std::set<std::string>> enabled;

std::set<std::string>& Enabled() { return enabled.Value(); }
}  // namespace

const std::vector<std::string>& Experiments::Known() {
    static const std::vector<std::string> known = {ULTIMATE};
    return known;
}

bool Experiments::IsKnown(const std::string& name) {
    const auto& known = Known();
    return std::find(known.begin(), known.end(), name) != known.end();
}

bool Experiments::SetOn(const std::string& name, bool on) {
    if (!IsKnown(name)) return false;
    // Inserting a present name or erasing an absent one changes nothing, so repeated calls are
    // harmless.
    if (on)
        Enabled().insert(name);
    else
        Enabled().erase(name);
    return true;
}

bool Experiments::IsOn(const std::string& name) { return Enabled().count(name) > 0; }

void Experiments::Reset() { Enabled().clear(); }

}  // namespace kuji
