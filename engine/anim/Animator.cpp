/*
 * Plays an AnimatorController's states on a node: it chooses transitions, moves clip time, fires
 * clip events and writes sampled poses, active flags and field values. Public calls first bind
 * parameter values and the default state to the current controller, and rebind when its handle
 * changes. Advance does the frame's work in a fixed order: transitions, time and events up to the
 * next exit point, repeated until the time is spent, then the pose and the object tracks. Events
 * and node switches can run user code, so generation_ and a handle to the animator itself are
 * checked after them to abandon stale work.
 */
#include "engine/core/EngineLocal.h"
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr int kMaxTransitionsPerFrame = 8;  // guards against any-state loops in content
// Bounds how many whole loops one Move call may fire events for. Loops beyond it still count, but
// silently.
constexpr int64_t kMaxPassesPerFrame = 1000;
// Clip seconds of slack when comparing with an exit point, so rounding in the step arithmetic
// cannot leave the playback a hair short of it and cost another step.
constexpr double kTimeEpsilon = 1e-6;

// CurrentStateName returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoState;

EngineLocal<std::set<std::string>> warned;  // once per engine

// The key alone decides whether a message was already given; two different texts under one key log
// only the first. Callers build keys from the names involved so that a fault repeated each frame
// is logged once.
void WarnOnce(const std::string& key, const std::string& message) {
    if (warned->insert(key).second) Log::Warning(message);
}

const char* TypeWord(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: return "float";
    }
    return "?";
}

// The scene's engine wins; the current engine is the fallback for a component that has no node or
// scene yet. Null when neither exists, so callers must check.
Engine* EngineOf(const Component& component) {
    Node* node = component.GetNode();
    if (node && node->GetScene() && node->GetScene()->GetEngine()) return node->GetScene()->GetEngine();
    return Engine::HasCurrent() ? &Engine::Current() : nullptr;
}

}  // namespace

// Clearing bound_ makes this a restart even when the same controller is set again; EnsureBound
// alone would see an equal handle and keep the playback.
void Animator::SetController(AnimatorController* newController) {
    controller = newController;
    bound_ = false;
    EnsureBound();
}

const AnimatorController* Animator::Bound() const {
    EnsureBound();
    return controller.Get();
}

// Lazy binding: the controller field can also be assigned without SetController, so the handle is
// compared on each use. It is const because plain getters may be the first to notice the change,
// which is why the playback members can change in const methods.
void Animator::EnsureBound() const {
    ObjectHandle handle = controller.Get() ? controller.Handle() : ObjectHandle{};
    if (bound_ && handle == boundController_) return;
    bound_ = true;
    boundController_ = handle;
    BindDefaults();
}

// values_ is filled in the order of Parameters(), so one index serves both lists. Raising
// valuesVersion_ outdates the remembered "no transition" result, and raising generation_ tells an
// Advance further up the call stack that its state is gone. Without a controller everything stays
// empty.
void Animator::BindDefaults() const {
    const AnimatorController* c = controller.Get();
    values_.clear();
    ++valuesVersion_;
    current_ = Playback{};
    previous_ = Playback{};
    blendElapsed_ = 0.0f;
    blendDuration_ = 0.0f;
    targets_.clear();
    ++generation_;
    if (!c) return;
    for (const AnimatorParameter& parameter : c->Parameters()) values_.push_back(parameter.defaultValue);
    current_.state = c->DefaultState();
}

// The object tracks must finish first, while current_ still names the state being abandoned;
// BindDefaults wipes it.
void Animator::Rebind() {
    EnsureBound();
    FinishObjectTracks();
    BindDefaults();
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorController* c = Bound();
    int state = c ? c->FindState(stateName) : -1;
    if (state < 0) {
        WarnOnce("play/" + std::string(stateName), "Animator on \"" + (GetNode() ? GetNode()->Name() : "") +
                                                        "\": no state \"" + std::string(stateName) + "\"");
        return false;
    }
    // A zero blend duration makes this a hard cut, and any blend in progress is dropped.
    Enter(state, 0.0f);
    // Play may be called from an event handler inside Advance. The new generation makes that
    // Advance return rather than go on stepping with the old state's numbers. Take does not do
    // this, because its state changes belong to the running Advance.
    ++generation_;
    const AnimatorState& s = c->States()[state];
    // Negative start times count as 0. On a looping 4 s clip, 2.25 gives a target of 9 s: 2 loops
    // and a clip time of 1 s. On a clip that does not loop, the same call is held at 4 s. Events
    // before the start point are not fired, while one exactly on it fires at the next step.
    double target = std::max(0.0f, normalizedTime) * s.Length();
    if (s.loop && s.Length() > 0.0f) {
        current_.loops = static_cast<int64_t>(std::floor(target / s.Length()));
        current_.clipTime = target - static_cast<double>(current_.loops) * s.Length();
    } else {
        current_.clipTime = std::min<double>(target, s.Length());
    }
    return true;
}

// Resolves a name for the setters and getters. It binds first, so values_ matches the controller
// before the index is used. A missing controller, an unknown name or a wrong type gives -1 and one
// warning; setters then do nothing and getters return false or 0.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, const char* use) const {
    const AnimatorController* c = Bound();
    if (!c) {
        std::string nodeName = GetNode() ? GetNode()->Name() : std::string();
        WarnOnce("none/" + nodeName + "/" + std::string(name),
                 "Animator on \"" + nodeName + "\" has no controller (" + use + " \"" + std::string(name) + "\")");
        return -1;
    }
    int index = c->FindParameter(name);
    if (index < 0) {
        WarnOnce(c->Name() + "/" + std::string(name),
                 "Animator controller \"" + c->Name() + "\" has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    // Types must match exactly: SetBool on a trigger is refused although both use boolValue. The
    // key includes the calling function, so a wrong setter and a wrong getter are each reported.
    if (c->Parameters()[index].type != type) {
        WarnOnce(c->Name() + "/" + std::string(name) + "/" + use,
                 "Animator controller \"" + c->Name() + "\": \"" + std::string(name) + "\" is a " +
                     TypeWord(c->Parameters()[index].type) + ", not a " + TypeWord(type));
        return -1;
    }
    return index;
}

// Like the other setters, this raises valuesVersion_ only on a real change. Code that sets the
// same value each frame therefore does not force the transitions to be tested again. The trigger
// stays set until a transition that names it is taken, or it is reset.
void Animator::SetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0 && !values_[i].boolValue) {
        values_[i].boolValue = true;
        ++valuesVersion_;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0 && values_[i].boolValue) {
        values_[i].boolValue = false;
        ++valuesVersion_;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0 && values_[i].boolValue != value) {
        values_[i].boolValue = value;
        ++valuesVersion_;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = ParameterIndex(name, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0 && values_[i].intValue != value) {
        values_[i].intValue = value;
        ++valuesVersion_;
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0 && !(values_[i].floatValue == value)) {
        values_[i].floatValue = value;
        ++valuesVersion_;
    }
}

bool Animator::GetTrigger(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Trigger, "GetTrigger");
    return i >= 0 && values_[i].boolValue;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[i].boolValue;
}

int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? values_[i].intValue : 0;
}

float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[i].floatValue : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    const AnimatorController* c = Bound();
    return c && c->FindParameter(name) >= 0;
}

int Animator::CurrentState() const {
    EnsureBound();
    return current_.state;
}

const std::string& Animator::CurrentStateName() const {
    const AnimatorController* c = Bound();
    if (!c || current_.state < 0) return kNoState;
    return c->States()[current_.state].name;
}

double Animator::StateTime() const {
    const AnimatorController* c = Bound();
    if (!c || current_.state < 0) return 0.0;
    return current_.Absolute(c->States()[current_.state].Length());
}

float Animator::NormalizedTime() const {
    const AnimatorController* c = Bound();
    if (!c || current_.state < 0) return 0.0f;
    float length = c->States()[current_.state].Length();
    // A state without length has no fraction to report: it is 0 until its end has been processed,
    // then 1. Dividing by the length here would be a division by zero.
    if (length <= 0.0f) return current_.ended ? 1.0f : 0.0f;
    return static_cast<float>(current_.Absolute(length) / length);
}

// The speed parameter multiplies the state's own speed: 2 with a parameter of 0.5 plays at 1. A
// negative product becomes 0, so clips stop rather than play backwards. A negative parameter index
// means no multiplier.
float Animator::StateSpeed(const AnimatorState& state) const {
    float s = state.speed;
    if (state.speedParameter >= 0 && state.speedParameter < static_cast<int>(values_.size()))
        s *= values_[state.speedParameter].floatValue;
    return std::max(0.0f, s);
}

// Exit times are fractions of the length, turned into seconds here: 0.75 of a 2 s clip is 1.5 s. A
// looping state may use values above 1, so 2.5 means 5 s, halfway through the third pass. Without
// looping such a point could not be reached, so it is cut to the end of the clip.
double Animator::ExitPoint(const AnimatorState& state, const AnimatorTransition& transition) {
    double length = state.Length();
    bool loops = state.loop && length > 0.0;
    return (loops ? transition.exitTime : std::min(transition.exitTime, 1.0f)) * length;
}

bool Animator::ExitPassed(const AnimatorState& state, const AnimatorTransition& transition,
                          const Playback& playback) {
    double length = state.Length();
    double point = ExitPoint(state, transition);
    if (playback.Absolute(length) + kTimeEpsilon < point) return false;
    // The end of a clip counts as passed once its end events have fired.
    bool loops = state.loop && length > 0.0;
    return loops || point < length || playback.ended;
}

// The earliest exit point not yet passed, or -1 when there is none. Passed ones are left out so
// that Advance, having stopped at a point whose conditions failed, moves on to the next instead of
// stopping there again.
double Animator::NextExitPoint(const AnimatorState& state) const {
    double next = -1.0;
    for (const AnimatorTransition& transition : state.transitions) {
        if (!transition.hasExitTime || ExitPassed(state, transition, current_)) continue;
        double point = ExitPoint(state, transition);
        if (next < 0.0 || point < next) next = point;
    }
    return next;
}

// All conditions must hold, so a transition with none always passes and depends only on its exit
// time, if it has one. A condition whose parameter index is out of range fails the whole
// transition; Take relies on this check when it uses the same indices.
bool Animator::ConditionsHold(const AnimatorController& c, const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        if (condition.parameter < 0 || condition.parameter >= static_cast<int>(values_.size())) return false;
        const AnimatorValue& value = values_[condition.parameter];
        const AnimatorParameter& parameter = c.Parameters()[condition.parameter];
        // Bools become 0 or 1, and ints and floats convert to double without loss, so one set of
        // comparisons serves all types. Equality on floats is therefore exact, with no tolerance.
        double actual = 0.0;
        double threshold = 0.0;
        switch (parameter.type) {
            case AnimatorParameterType::Trigger:
            case AnimatorParameterType::Bool:
                actual = value.boolValue;
                threshold = condition.threshold.boolValue;
                break;
            case AnimatorParameterType::Int:
                actual = value.intValue;
                threshold = condition.threshold.intValue;
                break;
            case AnimatorParameterType::Float:
                actual = value.floatValue;
                threshold = condition.threshold.floatValue;
                break;
        }
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::TriggerSet: holds = value.boolValue; break;
            case AnimatorConditionMode::Equals: holds = actual == threshold; break;
            case AnimatorConditionMode::NotEquals: holds = actual != threshold; break;
            case AnimatorConditionMode::Greater: holds = actual > threshold; break;
            case AnimatorConditionMode::Less: holds = actual < threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// True when the last full search found nothing and none of its inputs has changed since: parameter
// values, state or controller version. New inputs to a transition test must be added here too, or
// a transition could be missed.
bool Animator::NothingCanFire(const AnimatorController& c) const {
    return quiet_.known && quiet_.values == valuesVersion_ && quiet_.state == current_.state &&
           quiet_.controllerVersion == c.Version();
}

bool Animator::TryTransition() {
    const AnimatorController* c = controller.Get();
    if (NothingCanFire(*c)) return false;
    // Any-state transitions come before the state's own, and within each list the first match
    // wins. Exit times are not looked at in this list.
    for (const AnimatorTransition& transition : c->AnyStateTransitions()) {
        // Without this a condition that stays true would restart the target state again and again.
        if (transition.target == current_.state && !transition.canTransitionToSelf) continue;
        if (ConditionsHold(*c, transition)) {
            Take(transition);
            return true;
        }
    }
    if (current_.state < 0) return false;
    const AnimatorState& state = c->States()[current_.state];
    bool timed = false;
    for (const AnimatorTransition& transition : state.transitions) {
        timed = timed || transition.hasExitTime;
        if (transition.hasExitTime && !ExitPassed(state, transition, current_)) continue;
        if (ConditionsHold(*c, transition)) {
            Take(transition);
            return true;
        }
    }
    // The negative result is kept only if the state has no exit times, since those can become
    // takeable through the passing of time alone, with no change that NothingCanFire could see.
    quiet_ = {!timed, valuesVersion_, c->Version(), current_.state};
    return false;
}

// Uses up each trigger named in the conditions, so one SetTrigger leads to one transition. Other
// parameter types keep their values. The indices are valid because ConditionsHold has just
// accepted them.
void Animator::Take(const AnimatorTransition& transition) {
    const auto& parameters = controller->Parameters();
    for (const AnimatorCondition& condition : transition.conditions)
        if (parameters[condition.parameter].type == AnimatorParameterType::Trigger)
            values_[condition.parameter].boolValue = false;
    ++valuesVersion_;
    Enter(transition.target, transition.duration);
}

void Animator::Enter(int state, float blendDuration) {
    // Has to run while current_ still names the state being left, since it is that state's tracks
    // that are brought to their end.
    FinishObjectTracks();
    const AnimatorController* c = controller.Get();
    // Forgetting the cached targets makes the clip look its paths up afresh each time it is
    // entered, so nodes added or replaced since the last time are found.
    if (c && state >= 0) DropTargetsOf(c->States()[state].clip.Get());
    // Blending needs a state to come from and a clip there with transform tracks; otherwise the
    // new pose applies at once. A transition taken during a blend starts from the current state
    // alone, and the older source is dropped.
    bool blend = applyTransforms && blendDuration > 0.0f && current_.state >= 0 && c;
    if (blend) {
        const AnimationClip* clip = c->States()[current_.state].clip.Get();
        blend = clip && clip->HasTracks();
    }
    previous_ = blend ? current_ : Playback{};
    blendElapsed_ = 0.0f;
    blendDuration_ = blend ? blendDuration : 0.0f;
    current_ = Playback{};
    current_.state = state;
}

// One frame for this animator. A dt of 0 still tries transitions and writes the pose. Negative dt
// or speed counts as 0.
void Animator::Advance(float dt) {
    const AnimatorController* c = Bound();
    if (!c || current_.state < 0) return;
    // User code run below may destroy this animator. The handle then tests false, and no member
    // may be touched before that test.
    Ref<Animator> self(this);
    uint64_t generation = generation_;
    double remaining = std::max(0.0f, dt) * std::max(0.0f, speed);

    int transitions = 0;
    while (true) {
        // Transitions are tried before any time is spent, and again after each stop at an exit
        // point. Past the cap the search is skipped, and the rest of the frame plays in whichever
        // state was reached.
        if (transitions < kMaxTransitionsPerFrame && TryTransition()) {
            ++transitions;
            if (!self || generation_ != generation) return;  // what the old state switched off stopped us
            continue;
        }
        if (remaining <= 0.0) break;
        const AnimatorState& state = c->States()[current_.state];
        float stateSpeed = StateSpeed(state);
        // A stopped state cannot use up time, so the loop would not end and the division by
        // stateSpeed below would be by zero.
        if (stateSpeed <= 0.0f) break;
        double absolute = current_.Absolute(state.Length());
        double available = remaining * stateSpeed;
        double step = available;
        double exit = NextExitPoint(state);
        bool reachesExit = exit >= 0.0 && absolute + available + kTimeEpsilon >= exit;
        // Stops exactly on the exit point so the next state gets the rest of the frame. With a
        // state speed of 2, 0.5 s remaining and an exit at 0.5 s from clip time 0, the step is 0.5
        // clip seconds, uses 0.25 s and leaves 0.25 s. A step of 0 is valid: it lets a playback
        // already at its end fire the end events and become ended.
        if (reachesExit) step = std::max(0.0, exit - absolute);
        if (Move(current_, step, true) == Stop::Yes) return;
        if (!self || generation_ != generation) return;
        // The min keeps rounding in the division from driving the remaining time below zero. When
        // no exit is reached, taking all of it ends the loop exactly.
        double used = reachesExit ? std::min(remaining, step / stateSpeed) : remaining;
        remaining -= used;
        if (previous_.state >= 0) {  // the blend source plays on, silently
            Move(previous_, used * StateSpeed(c->States()[previous_.state]), false);
            blendElapsed_ += static_cast<float>(used);
        }
    }

    // Dropped before posing, so the frame that completes the blend shows the new state at full
    // weight.
    if (previous_.state >= 0 && blendElapsed_ >= blendDuration_) previous_ = Playback{};
    if (applyTransforms) ApplyPose();
    // Comes last because switching a node may run user code that stops or destroys this animator;
    // nothing after it uses the members, so the result can be ignored.
    if (const AnimationClip* clip = c->States()[current_.state].clip.Get())
        if (clip->HasObjectTracks()) ApplyObjectTracks(*clip, static_cast<float>(current_.clipTime));
}

// Moves a playback by seconds of clip time and, if asked, fires the events it crosses. The
// position is stored before the handlers run, so they read the new time and may replace it through
// Play. Stop::Yes means that the caller must not go on with its playback.
Animator::Stop Animator::Move(Playback& playback, double stateSeconds, bool fire) {
    const AnimatorController* c = controller.Get();
    const AnimatorState& state = c->States()[playback.state];
    Ref<AnimationClip> clip = state.clip;
    double length = state.Length();
    uint64_t generation = generation_;
    bool loops = state.loop && length > 0.0;

    if (!loops) {
        // The end is processed once; without this the events at the end would fire again each
        // frame while the clip is held there.
        if (playback.ended) return Stop::No;
        double from = playback.clipTime;
        double to = std::min(length, from + stateSeconds);
        bool reachesEnd = to >= length;
        playback.clipTime = to;
        if (reachesEnd) playback.ended = true;
        return fire ? FireRange(clip, from, to, reachesEnd, generation) : Stop::No;
    }

    double left = stateSeconds;
    int64_t passes = 0;
    // Each round either ends inside the clip or finishes one pass and wraps to 0. Landing exactly
    // on the end counts as finishing the pass, so the events at the end fire in this call and
    // those at time 0 in the next step.
    while (true) {
        double from = playback.clipTime;
        double toEnd = length - from;
        if (left < toEnd) {
            playback.clipTime = from + left;
            return fire ? FireRange(clip, from, playback.clipTime, false, generation) : Stop::No;
        }
        left -= toEnd;
        ++playback.loops;
        playback.clipTime = 0.0;
        if (fire && FireRange(clip, from, length, true, generation) == Stop::Yes) return Stop::Yes;
        if (++passes >= kMaxPassesPerFrame) {
            // A frame far longer than the clip: the passes beyond the cap play silently.
            int64_t skipped = static_cast<int64_t>(std::floor(left / length));
            // With a 0.5 s clip and a step of 600.25 s from 0, the first 1000 passes use 500 s.
            // The remaining 100.25 s hold 200 more loops, leaving a clip time of 0.25 s and a loop
            // count raised by 1200.
            playback.loops += skipped;
            left -= static_cast<double>(skipped) * length;
            fire = false;
        }
    }
}

// Fires events from `from` up to but not including `to`, so one lying on the border of two steps
// fires once, in the later step. An event at 0.6 is left out of 0.3 to 0.6 and fires when the next
// range starts at 0.6. At the end of a pass no such later step exists, so includeEnd takes it in.
Animator::Stop Animator::FireRange(const Ref<AnimationClip>& clip, double from, double to, bool includeEnd,
                                   uint64_t generation) {
    const AnimationClip* c = clip.Get();
    if (!c) return Stop::No;
    // Index-based: the handlers run user code, and `clip` is re-checked after each one.
    size_t i = 0;
    while (true) {
        c = clip.Get();
        if (!c) return Stop::No;
        const auto& events = c->Events();
        while (i < events.size() && events[i].time < from) ++i;
        if (i >= events.size()) return Stop::No;
        double time = events[i].time;
        if (includeEnd ? time > to : time >= to) return Stop::No;
        AnimationEvent event = events[i];  // copied: a handler may touch the clip
        ++i;
        if (FireEvent(event, generation) == Stop::Yes) return Stop::Yes;
    }
}

Animator::Stop Animator::FireEvent(const AnimationEvent& event, uint64_t generation) {
    Ref<Animator> self(this);
    Node* node = GetNode();
    // Collected as handles before the first call, because a handler may add, remove or destroy
    // components and upset a walk over the node's own list.
    std::vector<Ref<Component>> receivers;
    for (size_t i = 0; i < node->ComponentCount(); ++i) {
        Component* component = node->ComponentAt(i);
        if (component->HasOperation(event.operation)) receivers.emplace_back(component);
    }
    if (receivers.empty()) {
        WarnOnce("event/" + node->Name() + "/" + event.operation,
                 "Animation event \"" + event.operation + "\" has no receiver on \"" + node->Name() + "\"");
        return Stop::No;
    }
    for (const Ref<Component>& receiver : receivers) {
        if (Component* component = receiver.Get()) component->CallOperation(event.operation, event.argument);
        // Goes on only if this animator still exists, is enabled and plays what it played before.
        // The controller handle is compared as well, since a handler can assign the field directly
        // and generation_ does not move until the next bind.
        if (!self || generation_ != generation || !IsActiveAndEnabled() || !controller ||
            !(controller.Handle() == boundController_))
            return Stop::Yes;
    }
    return Stop::No;
}

Node* Animator::FindTrackNode(const AnimationClip& clip, const std::string& path) {
    Node* node = GetNode()->Find(path);
    if (!node)
        WarnOnce("track/" + GetNode()->Name() + "/" + path, "Animation clip \"" + clip.Name() + "\": no node \"" +
                                                              path + "\" under \"" + GetNode()->Name() + "\"");
    return node;
}

// Finds or creates the cached targets of a clip. The reference lasts only until targets_ next
// changes, as adding or dropping an entry can move the others. A transform path that is not found
// stays null until the clip is entered again.
Animator::TrackTargets& Animator::TargetsOf(const AnimationClip& clip) {
    for (TrackTargets& targets : targets_)
        if (targets.clip == clip.Handle()) return targets;
    TrackTargets made;
    made.clip = clip.Handle();
    for (const TransformTrack& track : clip.Tracks()) made.nodes.emplace_back(FindTrackNode(clip, track.path));
    // Object tracks find their nodes when first applied: a node they switch on may name others.
    made.activeNodes.resize(clip.ActiveTracks().size());
    made.components.resize(clip.FieldTracks().size());
    made.fields.resize(clip.FieldTracks().size(), nullptr);
    targets_.push_back(std::move(made));
    return targets_.back();
}

void Animator::DropTargetsOf(const AnimationClip* clip) {
    if (!clip) return;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const TrackTargets& targets) { return targets.clip == clip->Handle(); }),
                   targets_.end());
}

Component* Animator::FieldTarget(const AnimationClip& clip, size_t index, TrackTargets& targets) {
    // Only successes are cached. A failed lookup is tried again at each application, so a node or
    // component that appears later is picked up, and an expired handle leads to a new search.
    if (Component* known = targets.components[index].Get()) return known;
    const FieldTrack& track = clip.FieldTracks()[index];
    Node* node = GetNode()->Find(track.path);
    if (!node) {
        WarnOnce("track/" + GetNode()->Name() + "/" + track.path, "Animation clip \"" + clip.Name() +
                                                                    "\": no node \"" + track.path + "\" under \"" +
                                                                    GetNode()->Name() + "\"");
        return nullptr;
    }
    Component* component = node->GetComponentByTypeName(track.component);
    const std::string what = "Animation clip \"" + clip.Name() + "\": \"" + track.path + "\" ";
    if (!component) {
        WarnOnce("track/" + track.path + "/" + track.component, what + "has no " + track.component);
        return nullptr;
    }
    const FieldInfo* field = nullptr;
    if (track.OnMaterial()) {
        if (!dynamic_cast<Renderer*>(component)) {
            WarnOnce("track/" + track.component + "/material", what + track.component + " is not a renderer");
            return nullptr;
        }
    } else {
        // Looks up the component's actual class, not the Component base it is held as.
        const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)));
        field = type ? type->FindField(track.field) : nullptr;
        // Must list the kinds in the order of FieldTrack::Kind, whose value is the index.
        static const FieldValueKind kinds[] = {FieldValueKind::Float, FieldValueKind::Color, FieldValueKind::Vector3};
        if (!field || field->valueKind != kinds[static_cast<int>(track.kind)] || !field->write) {
            WarnOnce("track/" + track.component + "/" + track.field,
                     what + track.component + " has no field \"" + track.field + "\" of the track's type");
            return nullptr;
        }
    }
    targets.components[index] = component;
    // A null field beside a known component marks a material track; WriteField tells the two cases
    // apart by it.
    targets.fields[index] = field;
    return component;
}

void Animator::WriteField(Component& component, const FieldInfo* field, const FieldTrack& track,
                          const float* values) {
    if (field) {
        field->write(component, values);
        return;
    }
    // The cast relies on FieldTarget having checked that a component without a field is a
    // renderer.
    Material* material = static_cast<Renderer&>(component).GetMaterial();
    if (!material) return;
    if (track.kind == FieldTrack::Kind::Float) {
        // Equal values are not written again. The Has test comes first so that a property the
        // material does not hold yet is written even if reading it gives the same value.
        if (!material->HasFloat(track.materialProperty) || material->GetFloat(track.materialProperty) != values[0])
            material->SetFloat(track.materialProperty, values[0]);
        return;
    }
    Color color{values[0], values[1], values[2], values[3]};
    Color old = material->GetColor(track.materialProperty);
    if (!material->HasColor(track.materialProperty) || old.r != color.r || old.g != color.g || old.b != color.b ||
        old.a != color.a)
        material->SetColor(track.materialProperty, color);
}

Animator::Stop Animator::ApplyObjectTracks(const AnimationClip& clip, float time) {
    Ref<Animator> self(this);
    const uint64_t generation = generation_;
    for (size_t i = 0; i < clip.ActiveTracks().size(); ++i) {
        // Fetched anew in each round, because SetActive can run code that changes targets_ and
        // would leave an older reference dangling.
        TrackTargets& targets = TargetsOf(clip);
        const ActiveTrack& track = clip.ActiveTracks()[i];
        Node* node = targets.activeNodes[i].Get();
        if (!node) {
            node = FindTrackNode(clip, track.path);
            targets.activeNodes[i] = node;
        }
        if (!node || node->IsDestroying()) continue;
        bool active = ActiveTrack::Sample(track.keys, time);
        // Only a real change reaches SetActive, so a track held at one value does not touch the
        // node each frame.
        if (node->ActiveSelf() == active) continue;
        node->SetActive(active);  // may run the node's components: check that we still play this clip
        if (!self || generation_ != generation || !IsActiveAndEnabled()) return Stop::Yes;
    }
    // Fields follow the switches, so the track's value overrides whatever a component set while it
    // was being switched on.
    for (size_t i = 0; i < clip.FieldTracks().size(); ++i) {
        TrackTargets& targets = TargetsOf(clip);
        Component* component = FieldTarget(clip, i, targets);
        if (!component) continue;
        const FieldTrack& track = clip.FieldTracks()[i];
        float values[4];
        track.Sample(time, values);
        WriteField(*component, targets.fields[i], track, values);
    }
    return Stop::No;
}

// Leaves the object tracks at their final values when a state is left early. If a 1 s clip
// switches a node on at 0.2 and off at 0.9 and is left at 0.5, the node would otherwise stay on.
// The range check matters because the controller field may have been replaced since current_ was
// set.
void Animator::FinishObjectTracks() {
    const AnimatorController* c = controller.Get();
    if (!bound_ || !c || current_.state < 0 || current_.state >= static_cast<int>(c->States().size())) return;
    const AnimationClip* clip = c->States()[current_.state].clip.Get();
    if (!clip || !clip->HasObjectTracks()) return;
    ApplyObjectTracks(*clip, clip->Length());
}

void Animator::ApplyPose() {
    const AnimatorController* c = controller.Get();
    if (!c || current_.state < 0) return;
    const AnimationClip* clip = c->States()[current_.state].clip.Get();
    if (!clip || !clip->HasTracks()) return;
    const AnimationClip* from = previous_.state >= 0 ? c->States()[previous_.state].clip.Get() : nullptr;
    // The share of the new state: 0.1 s into a 0.4 s blend it is 0.25. With nothing to blend from
    // it is 1.
    float weight = from && blendDuration_ > 0.0f ? std::min(1.0f, blendElapsed_ / blendDuration_) : 1.0f;
    auto time = static_cast<float>(current_.clipTime);
    auto fromTime = static_cast<float>(previous_.clipTime);
    const std::vector<Ref<Node>>& nodes = TargetsOf(*clip).nodes;
    // The blend source below is sampled track by track instead of through PoseAt. In a transition
    // from a state to itself both sides share one clip, and a second PoseAt call would overwrite
    // this result.
    const std::vector<TrackPose>& pose = clip->PoseAt(time);

    for (size_t t = 0; t < clip->Tracks().size(); ++t) {
        Node* node = nodes[t].Get();
        if (!node) continue;
        const TransformTrack& track = clip->Tracks()[t];
        // Source tracks are matched by path, not by index, since two clips need not list the same
        // nodes. A track or channel missing from the source takes the new value at once, and nodes
        // animated only by the source are not written.
        const TransformTrack* blendFrom = nullptr;
        if (from && weight < 1.0f)
            for (const TransformTrack& candidate : from->Tracks())
                if (candidate.path == track.path) blendFrom = &candidate;
        if (!track.position.empty()) {
            Vec3 value = pose[t].position;
            if (blendFrom && !blendFrom->position.empty())
                value = math::LerpUnclamped(TransformTrack::Sample(blendFrom->position, fromTime), value, weight);
            // A node already at the value is not written, here and for rotation and scale below.
            if (value != node->LocalPosition()) node->SetLocalPosition(value);
        }
        if (!track.rotation.empty()) {
            Quat value = pose[t].rotation;
            if (blendFrom && !blendFrom->rotation.empty())
                value = math::Slerp(TransformTrack::Sample(blendFrom->rotation, fromTime), value, weight);
            if (value != node->LocalRotation()) node->SetLocalRotation(value);
        }
        if (!track.scale.empty()) {
            Vec3 value = pose[t].scale;
            if (blendFrom && !blendFrom->scale.empty())
                value = math::LerpUnclamped(TransformTrack::Sample(blendFrom->scale, fromTime), value, weight);
            if (value != node->LocalScale()) node->SetLocalScale(value);
        }
    }
}

// After its node was switched off, the animator starts over from the default state unless
// keepStateOnDisable is set. Disabling only the component keeps its place. Without an engine it
// joins no system.
void Animator::OnEnable() {
    EnsureBound();
    if (leftWithNode_ && !keepStateOnDisable) Rebind();
    leftWithNode_ = false;
    Engine* engine = EngineOf(*this);
    if (!engine) return;
    system_ = &engine->GetSystem<AnimatorSystem>();
    system_->Add(this);
}

void Animator::OnDisable() {
    // Tells the node going inactive apart from the component alone being disabled; OnEnable
    // decides on it whether to rebind.
    leftWithNode_ = GetNode() && !GetNode()->ActiveInHierarchy();
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

// If OnDisable has already run, system_ is null and nothing is removed twice.
void Animator::OnDestroy() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

// The strings are the names that content uses, so changing one breaks saved data and events that
// call it. The trigger operations convert their argument to a parameter name.
KUJI_REGISTER_COMPONENT(Animator) {
    type.Base<Component>()
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Field("applyTransforms", &Animator::applyTransforms)
        .OperationFn("SetTrigger",
                     [](Animator& a, const OperationArg& arg) { a.SetTrigger(ConvertOperationArg<std::string>(arg)); })
        .OperationFn("ResetTrigger",
                     [](Animator& a, const OperationArg& arg) { a.ResetTrigger(ConvertOperationArg<std::string>(arg)); })
        .Operation("Rebind", &Animator::Rebind);
}

}  // namespace engine
