#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimatorSystem;

// Plays an animator controller on its node: parameters, the current state, transitions, clip
// events and transform tracks. Advanced by the AnimatorSystem after the tweens of each frame,
// in game time x `speed`.
//
// Events: every event of the playing clip fires once each time playback passes its time (once per
// loop for looping states), even when one frame passes several; the time left over after a
// transition plays on in the next state. A state left before its end fires nothing more.
// An event calls its operation on every component of this node that registered it. Handlers may
// set parameters, rebind, disable or destroy: playback stops for the frame when the animator
// was rebound, disabled, deactivated or destroyed by a handler.
class Animator : public Component {
public:
    // Serialised fields.
    Ref<AnimatorController> controller;
    float speed = 1.0f;               // values below 0 play as 0
    bool keepStateOnDisable = false;  // else reactivating the node rebinds
    bool applyTransforms = true;      // write the clips' transform tracks to the nodes

    void SetController(AnimatorController* newController);

    // Parameters by name. Unknown names and wrong types log a warning (once per name) and do
    // nothing; getters then return false / 0.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    bool GetTrigger(std::string_view name) const;  // set and not consumed yet
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Back to the default state at time 0 and every parameter to its default, at once; what the
    // old state would still have fired is dropped.
    void Rebind();
    // Jumps to a state at a normalised time (events before that time are skipped); false when
    // there is no such state.
    bool Play(std::string_view state, float normalizedTime = 0.0f);

    // Playback.
    int CurrentState() const;  // index in the controller, -1 without a controller
    const std::string& CurrentStateName() const;  // "" without a controller
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    // Time in the state over the clip length: grows past 1 on looping states, stops at 1 at the
    // end of the others; 1 for states of length 0 once played.
    float NormalizedTime() const;
    double StateTime() const;  // seconds of clip time since the state began, loops included
    bool IsInTransition() const { return previous_.state >= 0; }  // a transform blend is running

    // One frame of `dt` game seconds (the system calls this; tests may too).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Playback {
        int state = -1;
        int64_t loops = 0;     // completed passes of a looping clip
        double clipTime = 0;   // in [0, length]
        bool ended = false;    // a clip that does not loop has reached its end (its events are done)
        double Absolute(double length) const { return static_cast<double>(loops) * length + clipTime; }
    };
    struct TrackTargets {
        ObjectHandle clip;
        std::vector<Ref<Node>> nodes;  // one per transform track
        std::vector<Ref<Node>> activeNodes;  // one per active track
        std::vector<Ref<Component>> components;  // one per field track
        std::vector<const FieldInfo*> fields;  // the written field of each field track (null on materials)
    };
    enum class Stop { No, Yes };

    void EnsureBound() const;
    void BindDefaults() const;
    const AnimatorController* Bound() const;
    int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* use) const;

    bool TryTransition();
    bool NothingCanFire(const AnimatorController& c) const;
    bool ConditionsHold(const AnimatorController& c, const AnimatorTransition& transition) const;
    void Take(const AnimatorTransition& transition);
    void Enter(int state, float blendDuration);
    float StateSpeed(const AnimatorState& state) const;
    static double ExitPoint(const AnimatorState& state, const AnimatorTransition& transition);
    static bool ExitPassed(const AnimatorState& state, const AnimatorTransition& transition,
                           const Playback& playback);
    double NextExitPoint(const AnimatorState& state) const;

    // Moves `playback` by `stateSeconds`, firing the events it passes when `fire`.
    Stop Move(Playback& playback, double stateSeconds, bool fire);
    Stop FireRange(const Ref<AnimationClip>& clip, double from, double to, bool includeEnd, uint64_t generation);
    Stop FireEvent(const AnimationEvent& event, uint64_t generation);

    void ApplyPose();
    TrackTargets& TargetsOf(const AnimationClip& clip);
    void DropTargetsOf(const AnimationClip* clip);
    Node* FindTrackNode(const AnimationClip& clip, const std::string& path);
    // Active and field tracks at `time`; `Stop::Yes` when what they switched on or off stopped
    // this animator.
    Stop ApplyObjectTracks(const AnimationClip& clip, float time);
    // A state that is left takes its active and field tracks to their last keys.
    void FinishObjectTracks();
    Component* FieldTarget(const AnimationClip& clip, size_t index, TrackTargets& targets);
    static void WriteField(Component& component, const FieldInfo* field, const FieldTrack& track, const float* values);

    mutable std::vector<AnimatorValue> values_;
    mutable ObjectHandle boundController_;
    mutable bool bound_ = false;
    mutable Playback current_;
    mutable uint64_t generation_ = 0;  // bumped whenever playback is reset from outside the advance
    mutable Playback previous_;        // source of a running transform blend
    mutable float blendElapsed_ = 0.0f;
    mutable float blendDuration_ = 0.0f;
    mutable std::vector<TrackTargets> targets_;
    // What the last fruitless look for a transition saw. While the parameters, the state and the
    // controller stay the same, and that state has no transition on an exit time, no transition
    // can hold, so the look is skipped.
    struct Quiet {
        bool known = false;
        uint64_t values = 0;
        uint64_t controllerVersion = 0;
        int state = -1;
    };
    mutable uint64_t valuesVersion_ = 0;  // bumped whenever a parameter value changes
    mutable Quiet quiet_;
    AnimatorSystem* system_ = nullptr;
    bool leftWithNode_ = false;  // the last disable came from the node's deactivation
};

}  // namespace engine
