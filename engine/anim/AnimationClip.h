#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Operation.h"
#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

// A moment of a clip that calls an operation, by name, on the components of the animator's node.
struct AnimationEvent {
    float time = 0.0f;  // seconds of clip time
    std::string operation;
    OperationArg argument;
};

struct Vec3Key {
    float time = 0.0f;
    Vec3 value{0.0f};
};

struct QuatKey {
    float time = 0.0f;
    Quat value{1, 0, 0, 0};
};

// Local transform keyframes for one node below the animator's node ("" is that node itself).
// Channels without keys are left alone.
struct TransformTrack {
    std::string path;
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;

    static Vec3 Sample(const std::vector<Vec3Key>& keys, float time);  // linear, held past the ends
    static Quat Sample(const std::vector<QuatKey>& keys, float time);  // spherical, shortest way
};

// One transform track sampled at one time (channels without keys hold their defaults).
struct TrackPose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

struct BoolKey {
    float time = 0.0f;
    bool value = false;
};

// Switches a node on and off: each key holds from its time until the next one.
struct ActiveTrack {
    std::string path;
    std::vector<BoolKey> keys;

    static bool Sample(const std::vector<BoolKey>& keys, float time);  // the first key's value before it
};

// A value written into a component of a node below the animator's node, interpolated linearly
// between keys and held past the ends: a serialised field of the first component of type
// `component` (`field`), or a property of that renderer's own material (`materialProperty`).
struct FieldTrack {
    enum class Kind { Float, Color, Vector3 };
    struct Key {
        float time = 0.0f;
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // a float uses the first, a colour all four
    };

    std::string path;
    std::string component;
    std::string field;             // a serialised field, or
    std::string materialProperty;  // a float or colour property of the renderer's own material
    Kind kind = Kind::Float;
    std::vector<Key> keys;

    bool OnMaterial() const { return !materialProperty.empty(); }
    int Width() const { return kind == Kind::Float ? 1 : kind == Kind::Color ? 4 : 3; }
    void Sample(float time, float out[4]) const;
};

// A clip: its length, its events (kept in time order) and its tracks.
// Content format: docs/anim-format.md.
class AnimationClip : public Object {
public:
    float Length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds > 0.0f ? seconds : 0.0f; }

    const std::vector<AnimationEvent>& Events() const { return events_; }
    void AddEvent(AnimationEvent event);  // stays after the events at the same time
    void ClearEvents() { events_.clear(); }

    const std::vector<TransformTrack>& Tracks() const { return tracks_; }
    void AddTrack(TransformTrack track);
    bool HasTracks() const { return !tracks_.empty(); }
    // Every transform track sampled at `time`, one entry per track. The last time asked for is
    // kept: animators started together play in step and share one sampling per frame. The result
    // stays valid until the next call.
    const std::vector<TrackPose>& PoseAt(float time) const;

    const std::vector<ActiveTrack>& ActiveTracks() const { return activeTracks_; }
    void AddActiveTrack(ActiveTrack track) { activeTracks_.push_back(std::move(track)); }
    const std::vector<FieldTrack>& FieldTracks() const { return fieldTracks_; }
    void AddFieldTrack(FieldTrack track) { fieldTracks_.push_back(std::move(track)); }
    bool HasObjectTracks() const { return !activeTracks_.empty() || !fieldTracks_.empty(); }

    // Reads a clip object; problems go to `context` with their JSON paths under `jsonPath`.
    // Returns null only when `json` is not an object; otherwise what could be read.
    static std::unique_ptr<AnimationClip> FromJson(const Json& json, LoadContext& context,
                                                   const std::string& jsonPath = "");
    // The same for a whole file's text already parsed; errors are logged, naming `file`.
    static std::unique_ptr<AnimationClip> FromJson(const Json& json, const std::string& file);

private:
    float length_ = 0.0f;
    std::vector<AnimationEvent> events_;
    std::vector<TransformTrack> tracks_;
    mutable std::vector<TrackPose> pose_;  // the tracks at poseTime_
    mutable float poseTime_ = 0.0f;
    mutable bool poseKept_ = false;
    std::vector<ActiveTrack> activeTracks_;
    std::vector<FieldTrack> fieldTracks_;
};

}  // namespace engine
