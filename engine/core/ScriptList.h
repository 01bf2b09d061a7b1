#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include <cstdint>

#include "engine/core/Object.h"

namespace engine {

class Node;
class Script;

// The scene's scripts in tree order, kept up to date as scripts come, go and move, without
// walking the whole tree. Scripts that join or move take their (new) places at the next Refresh;
// one that leaves leaves at once, its slot reading null until then. While a pass runs over the list
// (the engine's per-frame calls), Refresh waits, so that a pass sees the list it began with.
//
// Beside each slot the list keeps which of the per-frame calls its script may take: none until it
// has started, none while it is disabled or inactive, and not those its class leaves to the base.
// Most scripts of a level sit on inactive nodes (later stages, hidden screens), so the engine's
// loops read these bytes instead of each script and its node. A byte is refreshed at every change
// that could let its script run, so a zero is always right; a set bit is checked again in full.
class ScriptList {
public:
    ScriptList() = default;
    ~ScriptList();
    ScriptList(const ScriptList&) = delete;
    ScriptList& operator=(const ScriptList&) = delete;

    void Add(Script* script);
    void Remove(Script* script);
    // Every script of the subtree takes its new place in tree order at the next Refresh.
    void Move(Node& subtree);

    // Places the scripts that joined or moved; returns the list.
    const std::vector<Script*>& Refresh();
    const std::vector<Script*>& Current() const { return scripts_; }
    // Per slot of Current(): the Script::Hook bits its script may take (see above).
    const std::vector<uint8_t>& Callable() const { return callable_; }

    // A script was enabled or disabled, activated or deactivated, started, or found to leave a
    // call to the base: its byte is worked out again, and (if it may now start) a start is due.
    static void NoteChange(Script& script);

    // Whether a script may be waiting for its Start: set when an unstarted script joins or is
    // enabled or activated, taken by the engine's pass of starts, so that frames with no new
    // script skip that pass.
    bool TakeStartDue() { return std::exchange(startDue_, false); }
    void NoteStartDue() { startDue_ = true; }
    bool Joining() const { return !joining_.empty(); }

    // Marks a pass over the list: no Refresh until it ends.
    class Pass {
    public:
        explicit Pass(ScriptList& list) : list_(list) { ++list_.passes_; }
        ~Pass() { --list_.passes_; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        ScriptList& list_;
    };

private:
    void CloseHoles();
    void Place(std::vector<Script*>& incoming);
    void Renumber(size_t from);
    static uint8_t CallableOf(const Script& script);

    std::vector<Script*> scripts_;
    std::vector<uint8_t> callable_;  // parallel to scripts_
    std::vector<ObjectHandle> joining_;
    size_t holes_ = 0;
    int passes_ = 0;
    bool startDue_ = true;
};

}  // namespace engine
