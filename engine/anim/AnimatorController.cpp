/*
 * Holds the building and lookup side of the state machine asset, plus a reader that fills one from
 * JSON. States and parameters sit in append-only lists, and names are resolved once, while
 * reading, to the list indices that transitions, conditions and speed parameters store. The reader
 * therefore works in a fixed order: parameters, states, the transitions of each state, the default
 * state, then the any-state transitions. Problems are collected in the load context while reading
 * goes on, so a controller can come back with its faulty entries left out. Building in code goes
 * through the same Add functions, which do no validation of names or targets.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/ContentLog.h"
#include "engine/anim/ContentReader.h"

namespace engine {

float AnimatorState::Length() const {
    const AnimationClip* c = clip.Get();
    return c ? c->Length() : 0.0f;
}

// Linear and case-sensitive. If two parameters share a name, the first one wins and the later one
// can't be reached by name. The index stays valid because parameters are only appended.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Duplicate names are accepted here; the reader checks for them before it calls.
int AnimatorController::AddParameter(AnimatorParameter parameter) {
    parameters_.push_back(std::move(parameter));
    ++version_;
    return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddState(AnimatorState state) {
    states_.push_back(std::move(state));
    // The first state added becomes the default, so a controller with at least one state has a
    // default even if none is named.
    if (defaultState_ < 0) defaultState_ = 0;
    ++version_;
    return static_cast<int>(states_.size()) - 1;
}

// An index outside the state list drops the transition without a report, though the version still
// grows. The target is not checked here either.
void AnimatorController::AddTransition(int fromState, AnimatorTransition transition) {
    if (fromState >= 0 && fromState < static_cast<int>(states_.size()))
        states_[fromState].transitions.push_back(std::move(transition));
    ++version_;
}

AnimationClip* AnimatorController::OwnClip(std::unique_ptr<AnimationClip> clip) {
    ownedClips_.push_back(std::move(clip));
    // The pointer stays valid when the list grows: the vector moves its unique_ptrs, not the clips
    // they own.
    return ownedClips_.back().get();
}

namespace {

// These words are also the spellings ParseType accepts in content, so changing one changes the
// file format as well as the error messages.
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: return "float";
    }
    return "?";
}

// Leaves `type` untouched when nothing matches, so the caller keeps whatever it had set before.
bool ParseType(const std::string& text, AnimatorParameterType& type) {
    for (auto candidate : {AnimatorParameterType::Trigger, AnimatorParameterType::Bool, AnimatorParameterType::Int,
                           AnimatorParameterType::Float})
        if (text == TypeName(candidate)) {
            type = candidate;
            return true;
        }
    return false;
}

// Reads a value of the parameter's type (bool, whole number or number) into `out`.
bool ReadValue(const Json& json, AnimatorParameterType type, AnimatorValue& out, LoadContext& context,
               const std::string& path) {
    switch (type) {
        case AnimatorParameterType::Trigger:
        case AnimatorParameterType::Bool:
            if (json.is_boolean()) {
                out.boolValue = json.get<bool>();
                return true;
            }
            context.Error(path, "expected true or false, got " + DescribeJson(json));
            return false;
        case AnimatorParameterType::Int:
            return ReadNumberAs(json, out.intValue, context, path);
        case AnimatorParameterType::Float:
            return ReadNumberAs(json, out.floatValue, context, path);
    }
    return false;
}

// Fills one controller from one JSON root. An entry that can't be used is reported and skipped,
// and reading goes on with the next, so one load reports as many problems as it can find.
class ControllerReader {
public:
    ControllerReader(AnimatorController& controller, LoadContext& context) : controller_(controller), context_(context) {}

    void Read(const ContentReader& root) {
        root.RejectUnknown({"kind", "name", "parameters", "states", "defaultState", "anyState"});
        std::string name;
        if (root.ReadString("name", name)) controller_.SetName(name);
        // Parameters come before states because a state's speedParameter and the conditions of
        // transitions look them up by name.
        if (const Json* parameters = root.GetArray("parameters"))
            for (size_t i = 0; i < parameters->size(); ++i)
                ReadParameter((*parameters)[i], JoinPath(root.PathOf("parameters"), i));
        const Json* states = root.GetArray("states", true);
        if (states) {
            // Names first, so that transitions may lead to states written further down.
            for (size_t i = 0; i < states->size(); ++i) ReadState((*states)[i], JoinPath(root.PathOf("states"), i));
            // Indexing stateIndex_ by file position works because ReadState adds exactly one entry
            // per element, even when it gives up on that element.
            for (size_t i = 0; i < states->size(); ++i)
                ReadStateTransitions((*states)[i], JoinPath(root.PathOf("states"), i), stateIndex_[i]);
        }
        if (states && states->empty()) root.Error("states", "a controller needs at least one state");
        std::string defaultName;
        // When the key is absent or names no state, the default stays the first state that could
        // be read. With an unreadable first entry followed by "idle" and "run", that is "idle" at
        // index 0.
        if (root.ReadString("defaultState", defaultName)) {
            int state = controller_.FindState(defaultName);
            if (state < 0)
                root.Error("defaultState", "no state \"" + defaultName + "\"");
            else
                controller_.SetDefaultState(state);
        }
        if (const Json* any = root.GetArray("anyState"))
            for (size_t i = 0; i < any->size(); ++i) {
                AnimatorTransition transition;
                std::string path = JoinPath(root.PathOf("anyState"), i);
                if (ReadTransition((*any)[i], path, true, transition))
                    controller_.AddAnyStateTransition(std::move(transition));
            }
    }

private:
    void ReadParameter(const Json& json, const std::string& path) {
        ContentReader reader(json, context_, path);
        if (!reader.IsObject()) return;
        reader.RejectUnknown({"name", "type", "default"});
        AnimatorParameter parameter;
        std::string type;
        // A bad name does not return at once, so a wrong type in the same entry is reported too.
        bool ok = reader.ReadString("name", parameter.name, true);
        if (reader.ReadString("type", type, true) && !ParseType(type, parameter.type)) {
            reader.Error("type", "expected one of trigger, bool, int, float, got \"" + type + "\"");
            ok = false;
        }
        if (!ok) return;
        // The first declaration stands; later ones are refused, since lookups by name would never
        // reach them.
        if (controller_.FindParameter(parameter.name) >= 0) {
            reader.Error("name", "a parameter \"" + parameter.name + "\" is already declared");
            return;
        }
        // An unreadable default is reported but the parameter is still added with false or 0, so
        // conditions that name it still resolve.
        if (const Json* value = reader.Get("default")) {
            if (parameter.type == AnimatorParameterType::Trigger)
                reader.Error("default", "a trigger has no default value");
            else
                ReadValue(*value, parameter.type, parameter.defaultValue, context_, reader.PathOf("default"));
        }
        controller_.AddParameter(std::move(parameter));
    }

    void ReadState(const Json& json, const std::string& path) {
        // Pushed before anything can return, to keep the list in step with the file. Entries "a",
        // unreadable, "b" give {0, -1, 1}: "b" is the third entry in the file but state 1 in the
        // controller.
        stateIndex_.push_back(-1);
        ContentReader reader(json, context_, path);
        if (!reader.IsObject()) return;
        reader.RejectUnknown({"name", "clip", "speed", "speedParameter", "loop", "transitions"});
        AnimatorState state;
        if (!reader.ReadString("name", state.name, true)) return;
        // The duplicate keeps index -1, so its transitions are skipped too and don't end up on the
        // first state of that name.
        if (controller_.FindState(state.name) >= 0) {
            reader.Error("name", "a state \"" + state.name + "\" is already declared");
            return;
        }
        reader.ReadFloat("speed", state.speed);
        if (state.speed < 0.0f) {
            reader.Error("speed", "expected a speed of 0 or more");
            state.speed = 1.0f;
        }
        reader.ReadBool("loop", state.loop);
        std::string speedParameter;
        if (reader.ReadString("speedParameter", speedParameter)) {
            int index = controller_.FindParameter(speedParameter);
            // The index test must come first, as -1 would read outside the parameter list.
            if (index < 0 || controller_.Parameters()[index].type != AnimatorParameterType::Float)
                reader.Error("speedParameter", "no float parameter \"" + speedParameter + "\"");
            else
                state.speedParameter = index;
        }
        // A clip that fails to load leaves the state without one, at length 0. The state is still
        // added, so transitions leading to it remain valid.
        if (const Json* clip = reader.Get("clip")) ReadClip(*clip, reader.PathOf("clip"), state);
        stateIndex_.back() = controller_.AddState(std::move(state));
    }

    // A clip written in place is owned by the controller, while one loaded by path is only
    // referenced by the state.
    void ReadClip(const Json& json, const std::string& path, AnimatorState& state) {
        if (json.is_object()) {
            if (auto clip = AnimationClip::FromJson(json, context_, path)) {
                if (clip->Name().empty()) clip->SetName(state.name);
                state.clip = controller_.OwnClip(std::move(clip));
            }
            return;
        }
        if (!json.is_string()) {
            context_.Error(path, "expected a clip object or a clip resource path, got " + DescribeJson(json));
            return;
        }
        std::string resource = json.get<std::string>();
        std::string error;
        Object* asset = context_.loadAsset ? context_.loadAsset(resource, error) : nullptr;
        // The cast of a null asset is null as well, so one test below covers a missing loader, a
        // failed load and an asset of another type. The message then prefers the loader's own
        // error.
        auto* clip = dynamic_cast<AnimationClip*>(asset);
        if (!clip) {
            context_.Error(path, !error.empty() ? error
                                 : asset      ? "\"" + resource + "\" is not an animation clip"
                                              : "no clip at \"" + resource + "\"");
            return;
        }
        state.clip = clip;
    }

    void ReadStateTransitions(const Json& json, const std::string& path, int state) {
        // A state the first pass refused has already been reported, so it is passed over silently
        // here.
        if (state < 0 || !json.is_object() || !json.contains("transitions")) return;
        ContentReader reader(json, context_, path);
        const Json* transitions = reader.GetArray("transitions");
        if (!transitions) return;
        for (size_t i = 0; i < transitions->size(); ++i) {
            AnimatorTransition transition;
            if (ReadTransition((*transitions)[i], JoinPath(reader.PathOf("transitions"), i), false, transition))
                controller_.AddTransition(state, std::move(transition));
        }
    }

    // Returns false when the transition must be dropped; `out` may be half filled by then and is
    // not to be used. Apart from a non-object, faults only clear `ok`, so the remaining keys are
    // still checked.
    bool ReadTransition(const Json& json, const std::string& path, bool anyState, AnimatorTransition& out) {
        ContentReader reader(json, context_, path);
        if (!reader.IsObject()) return false;
        if (anyState)
            reader.RejectUnknown({"to", "conditions", "duration", "canTransitionToSelf"});
        else
            reader.RejectUnknown({"to", "conditions", "duration", "exitTime"});
        bool ok = true;
        std::string target;
        if (reader.ReadString("to", target, true)) {
            out.target = controller_.FindState(target);
            if (out.target < 0) {
                reader.Error("to", "no state \"" + target + "\"");
                ok = false;
            }
        } else {
            ok = false;
        }
        out.hasExitTime = reader.ReadFloat("exitTime", out.exitTime);
        if (out.hasExitTime && out.exitTime < 0.0f) {
            reader.Error("exitTime", "expected an exit time of 0 or more");
            ok = false;
        }
        // A negative duration is replaced by 0 and the transition is kept, unlike a negative exit
        // time, which drops it.
        if (reader.ReadFloat("duration", out.duration) && out.duration < 0.0f) {
            reader.Error("duration", "expected a duration of 0 or more");
            out.duration = 0.0f;
        }
        reader.ReadBool("canTransitionToSelf", out.canTransitionToSelf);
        if (const Json* conditions = reader.GetArray("conditions"))
            for (size_t i = 0; i < conditions->size(); ++i) {
                AnimatorCondition condition;
                // One unreadable condition drops the whole transition. Since all conditions must
                // hold, keeping the others would let it fire more often than the content says.
                if (ReadCondition((*conditions)[i], JoinPath(reader.PathOf("conditions"), i), condition))
                    out.conditions.push_back(condition);
                else
                    ok = false;
            }
        // With neither conditions nor an exit time, nothing would hold the transition back. `ok`
        // is tested first so that a list left empty by faulty conditions doesn't cause a second
        // error.
        if (ok && out.conditions.empty() && !out.hasExitTime) {
            context_.Error(path, anyState ? "an any-state transition needs conditions"
                                          : "a transition needs conditions or an exit time");
            ok = false;
        }
        return ok;
    }

    bool ReadCondition(const Json& json, const std::string& path, AnimatorCondition& out) {
        ContentReader reader(json, context_, path);
        if (!reader.IsObject()) return false;
        reader.RejectUnknown({"parameter", "equals", "notEquals", "greater", "less"});
        std::string name;
        if (!reader.ReadString("parameter", name, true)) return false;
        out.parameter = controller_.FindParameter(name);
        if (out.parameter < 0) {
            reader.Error("parameter", "no parameter \"" + name + "\"");
            return false;
        }
        AnimatorParameterType type = controller_.Parameters()[out.parameter].type;
        // A new operator also needs its key in the RejectUnknown list above and in the error text
        // below.
        static const std::pair<const char*, AnimatorConditionMode> operators[] = {
            {"equals", AnimatorConditionMode::Equals},
            {"notEquals", AnimatorConditionMode::NotEquals},
            {"greater", AnimatorConditionMode::Greater},
            {"less", AnimatorConditionMode::Less}};
        int found = 0;
        for (auto& [key, mode] : operators) {
            const Json* value = reader.Get(key);
            if (!value) continue;
            // Counts matches where it could stop at the first, so that a second comparison is
            // noticed. For an int, "greater": 0 with "less": 10 gives 2 and is refused; such a
            // range takes two conditions in the transition's list.
            ++found;
            out.mode = mode;
            bool ordered = mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
            // Triggers take no comparison at all, and bools have no order, so only "equals" and
            // "notEquals" suit them.
            if (type == AnimatorParameterType::Trigger || (ordered && type == AnimatorParameterType::Bool)) {
                reader.Error(key, std::string("a ") + TypeName(type) + " parameter cannot be compared with \"" +
                                      key + "\"");
                return false;
            }
            if (!ReadValue(*value, type, out.threshold, context_, reader.PathOf(key))) return false;
        }
        if (found > 1) {
            context_.Error(path, "a condition takes one comparison");
            return false;
        }
        // Naming just the parameter is the one valid form for a trigger, and an error for the
        // other types.
        if (found == 0) {
            if (type != AnimatorParameterType::Trigger) {
                context_.Error(path, std::string("a ") + TypeName(type) +
                                         " condition needs one of \"equals\", \"notEquals\", \"greater\", \"less\"");
                return false;
            }
            out.mode = AnimatorConditionMode::TriggerSet;
        }
        return true;
    }

    AnimatorController& controller_;
    LoadContext& context_;
    std::vector<int> stateIndex_;  // per state entry of the file, its index or -1 when unreadable
};

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const Json& json, LoadContext& context) {
    ContentReader root(json, context, "");
    if (!root.IsObject()) return nullptr;
    auto controller = std::make_unique<AnimatorController>();
    // Errors don't affect the result, so a caller that cares must look at `context`.
    ControllerReader(*controller, context).Read(root);
    return controller;
}

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const Json& json, const std::string& file) {
    LoadContext context;
    context.file = file;
    auto controller = FromJson(json, context);
    // The context is local, so its errors have to be logged before returning; the caller gets only
    // the controller, or null.
    LogContentErrors(context);
    return controller;
}

}  // namespace engine
