/*
 * Passes a script's timed and named calls on to the current engine's timers, and tells the script
 * list when the script dies or proves to lack a per-frame call.
 */
#include "engine/core/Script.h"

#include "engine/core/Engine.h"
#include "engine/core/Misuse.h"
#include "engine/core/ScriptList.h"

namespace engine {

// The list clears list_ in its own destructor, so a script that outlives its list does not call
// into it here.
Script::~Script() {
    if (list_) list_->Remove(this);
}

// Called by the three per-frame bodies, whose bits feed the list's byte for this script. The stay
// calls set their bit directly, as that byte does not cover them.
void Script::LeaveToBase(Hook hook) {
    unusedHooks_ |= hook;
    ScriptList::NoteChange(*this);
}

namespace {
// The current engine's timers, when this script is one of its objects.
Timers* TimersFor(Script& script, const char* action) {
    Engine& engine = Engine::Current();
    return Misuse::OtherWorld(script, engine.GetWorld().Id(), action) ? nullptr : &engine.GetTimers();
}
}  // namespace

void Script::Schedule(float delay, std::function<void()> action, bool realTime) {
    if (Timers* timers = TimersFor(*this, "Schedule")) timers->Schedule(this, delay, std::move(action), realTime);
}

void Script::Invoke(const std::string& operation, float delay) {
    if (Timers* timers = TimersFor(*this, "Invoke")) timers->Invoke(this, operation, delay);
}

void Script::InvokeRepeating(const std::string& operation, float delay, float period) {
    if (Timers* timers = TimersFor(*this, "InvokeRepeating")) timers->InvokeRepeating(this, operation, delay, period);
}

void Script::CancelInvoke(const std::string& operation) {
    Engine::Current().GetTimers().CancelInvoke(this, operation);
}

bool Script::IsInvoking(const std::string& operation) const {
    return Engine::Current().GetTimers().IsInvoking(this, operation);
}

}  // namespace engine
