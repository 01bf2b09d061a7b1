#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Int, Float };

// The value of one parameter; only the member of the parameter's type is meaningful
// (triggers use `boolValue`: set or not).
struct AnimatorValue {
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    AnimatorValue defaultValue;
};

enum class AnimatorConditionMode {
    TriggerSet,  // triggers
    Equals,      // bool, int, float
    NotEquals,   // bool, int, float
    Greater,     // int, float
    Less,        // int, float
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::TriggerSet;
    AnimatorValue threshold;
};

struct AnimatorTransition {
    int target = -1;  // state index
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;   // normalised time of the source state (1 = end of its clip)
    float duration = 0.0f;   // seconds over which transform tracks blend; the state changes at once
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;  // empty: a state of length 0
    float speed = 1.0f;
    int speedParameter = -1;  // a float parameter multiplying `speed`, or -1
    bool loop = false;
    std::vector<AnimatorTransition> transitions;

    float Length() const;
};

// A state machine asset shared by every animator that uses it. Content format: docs/anim-format.md.
class AnimatorController : public Object {
public:
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorState>& States() const { return states_; }
    const std::vector<AnimatorTransition>& AnyStateTransitions() const { return anyState_; }
    int DefaultState() const { return defaultState_; }

    int FindParameter(std::string_view name) const;  // -1 when absent
    int FindState(std::string_view name) const;
    // Grows with every change of parameters, states or transitions.
    uint64_t Version() const { return version_; }

    // Building in code (the readers use these too).
    int AddParameter(AnimatorParameter parameter);
    int AddState(AnimatorState state);
    void AddTransition(int fromState, AnimatorTransition transition);
    void AddAnyStateTransition(AnimatorTransition transition) {
        anyState_.push_back(std::move(transition));
        ++version_;
    }
    void SetDefaultState(int state) {
        defaultState_ = state;
        ++version_;
    }
    // Keeps a clip alive for as long as the controller (clips written inside its file).
    AnimationClip* OwnClip(std::unique_ptr<AnimationClip> clip);

    // Reads a controller object. A state's "clip" is either a clip object written in place or a
    // resource path loaded through `context.loadAsset`. Problems go to `context`; returns null
    // only when `json` is not an object, otherwise what could be read.
    static std::unique_ptr<AnimatorController> FromJson(const Json& json, LoadContext& context);
    // The same with the errors logged, naming `file`.
    static std::unique_ptr<AnimatorController> FromJson(const Json& json, const std::string& file);

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    std::vector<std::unique_ptr<AnimationClip>> ownedClips_;
    int defaultState_ = -1;
    uint64_t version_ = 0;
};

}  // namespace engine
