/*
 * Keeps scripts in tree order while letting them join, leave and move in the middle of a pass. Add
 * and Move only queue handles, and Remove blanks a slot, so slot numbers hold until Refresh.
 * Refresh then pulls moved scripts out of their old slots, closes the holes, merges the newcomers
 * in and renumbers. The byte beside each slot follows the script through NoteChange and Renumber.
 */
#include "engine/core/ScriptList.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Script.h"

namespace engine {

namespace {

// Marks a script that Refresh has collected but not yet placed; distinct from -1, which means it
// is waiting to be collected.
constexpr int kTaken = -2;

// Tree order of nodes, then component order within one node. Both scripts must be on a node.
bool Before(const Script* a, const Script* b) {
    const Node* nodeA = a->GetNode();
    const Node* nodeB = b->GetNode();
    if (nodeA != nodeB) return nodeA->PrecedesInTree(*nodeB);
    return nodeA->ComponentIndex(a) < nodeA->ComponentIndex(b);
}

}  // namespace

ScriptList::~ScriptList() {
    for (Script* script : scripts_)
        if (script) script->list_ = nullptr;
    // Queued scripts are held by handle, as one may have been destroyed since it was queued.
    for (ObjectHandle handle : joining_)
        if (auto* script = static_cast<Script*>(Object::Resolve(handle)); script && script->list_ == this)
            script->list_ = nullptr;
}

void ScriptList::Add(Script* script) {
    if (script->list_ == this) return;
    if (script->list_) script->list_->Remove(script);
    script->list_ = this;
    script->listIndex_ = -1;
    joining_.push_back(script->Handle());
    if (!script->started_) startDue_ = true;
}

void ScriptList::NoteChange(Script& script) {
    ScriptList* list = script.list_;
    if (!list) return;
    // A joining script has no slot yet; its byte is worked out when Renumber gives it one.
    if (script.listIndex_ >= 0) list->callable_[static_cast<size_t>(script.listIndex_)] = CallableOf(script);
    if (!script.started_ && script.IsActiveAndEnabled()) list->startDue_ = true;
}

uint8_t ScriptList::CallableOf(const Script& script) {
    constexpr uint8_t kFrameCalls = Script::kUpdateHook | Script::kLateUpdateHook | Script::kFixedUpdateHook;
    if (!script.started_ || !script.IsActiveAndEnabled()) return 0;
    // A started, active script that leaves LateUpdate (2) and FixedUpdate (4) to the base gets 7 &
    // ~6 = 1: Update alone.
    return static_cast<uint8_t>(kFrameCalls & ~script.unusedHooks_);
}

void ScriptList::Remove(Script* script) {
    if (script->list_ != this) return;
    if (script->listIndex_ >= 0) {
        // Blanked, not erased, so a running pass keeps its indices. A script still joining has no
        // slot; its queued handle is dropped by Refresh because list_ no longer matches.
        scripts_[script->listIndex_] = nullptr;
        callable_[script->listIndex_] = 0;
        ++holes_;
    }
    script->list_ = nullptr;
    script->listIndex_ = -1;
}

void ScriptList::Move(Node& subtree) {
    subtree.Visit([this](Node& node) {
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            Script* script = node.ComponentAt(i)->AsScript();
            // It keeps its old slot until then, so that a running pass still reaches it.
            if (script && script->list_ == this && script->listIndex_ >= 0) joining_.push_back(script->Handle());
        }
        return true;
    });
}

const std::vector<Script*>& ScriptList::Refresh() {
    // During a pass, newcomers stay queued and holes stay open until a Refresh after it.
    if (passes_ > 0 || (joining_.empty() && holes_ == 0)) return scripts_;
    std::vector<Script*> incoming;
    incoming.reserve(joining_.size());
    for (ObjectHandle handle : joining_) {
        auto* script = static_cast<Script*>(Object::Resolve(handle));
        if (!script || script->list_ != this || script->listIndex_ == kTaken) continue;
        if (script->listIndex_ >= 0) {  // moved: out of its old slot
            scripts_[script->listIndex_] = nullptr;
            callable_[script->listIndex_] = 0;
            ++holes_;
        }
        script->listIndex_ = kTaken;  // a second entry for it is skipped
        incoming.push_back(script);
    }
    joining_.clear();
    // Must come before Place, whose comparisons cannot take a null slot. With moved scripts
    // already taken out, the remaining ones are in tree order.
    CloseHoles();
    if (!incoming.empty()) Place(incoming);
    return scripts_;
}

void ScriptList::CloseHoles() {
    if (holes_ == 0) return;
    scripts_.erase(std::remove(scripts_.begin(), scripts_.end(), nullptr), scripts_.end());
    holes_ = 0;
    // The bytes were not shifted along with the scripts, so all of them are worked out again.
    Renumber(0);
}

void ScriptList::Place(std::vector<Script*>& incoming) {
    std::stable_sort(incoming.begin(), incoming.end(), Before);
    size_t first = scripts_.size();
    if (scripts_.empty() || Before(scripts_.back(), incoming.front())) {
        // The usual case: new objects come after everything there is.
        scripts_.insert(scripts_.end(), incoming.begin(), incoming.end());
    } else {
        std::vector<Script*> merged;
        merged.reserve(scripts_.size() + incoming.size());
        auto from = scripts_.begin();
        for (Script* script : incoming) {
            // Both sequences are sorted, so each search starts where the last one ended. Merging B
            // and D into A, C, E: B lands after A, D is searched for from C on, giving A, B, C, D,
            // E. Here first is 1, and A keeps its slot.
            auto at = std::upper_bound(from, scripts_.end(), script, Before);
            merged.insert(merged.end(), from, at);
            merged.push_back(script);
            from = at;
        }
        merged.insert(merged.end(), from, scripts_.end());
        first = static_cast<size_t>(std::find(merged.begin(), merged.end(), incoming.front()) - merged.begin());
        scripts_.swap(merged);
    }
    Renumber(first);
}

void ScriptList::Renumber(size_t from) {
    callable_.resize(scripts_.size());
    for (size_t i = from; i < scripts_.size(); ++i) {
        scripts_[i]->listIndex_ = static_cast<int>(i);
        callable_[i] = CallableOf(*scripts_[i]);
    }
}

}  // namespace engine
