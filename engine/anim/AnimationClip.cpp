/*
 * Builds animation clips from JSON and samples their key tracks at a given time. The clip's length
 * is read first, because key and event times are then checked against it. Faults go to the
 * LoadContext, and a bad key, event or component track is left out while the rest of the clip
 * still loads. The readers let through only keys with strictly increasing times, and the samplers
 * rely on that order for their binary search and for dividing by the gap between two keys. PoseAt
 * keeps its last result inside the clip, and adding a transform track marks that result stale.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/anim/ContentReader.h"
#include "engine/anim/ContentLog.h"

namespace engine {

namespace {

// Binary search for the first key strictly later than the time, so the keys must be in ascending
// order. With keys at 0, 1 and 2, time 1 gives index 2 (the key at 1 starts its segment), time
// -0.5 gives 0 and time 2 gives 3, the size. Callers must handle both 0 and the size before using
// the neighbours.
template <class Key>
size_t KeyIndexAfter(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& key) { return t < key.time; });
    return static_cast<size_t>(it - keys.begin());
}

// Keys are [time, x, y, z]; rotations are Euler degrees.
bool ReadKey(const Json& json, float& time, Vec3& value, LoadContext& context, const std::string& path) {
    if (!json.is_array() || json.size() != 4) {
        context.Error(path, "expected a key [time, x, y, z], got " + DescribeJson(json));
        return false;
    }
    float values[4];
    for (size_t i = 0; i < 4; ++i)
        if (!ReadNumberAs(json[i], values[i], context, JoinPath(path, i))) return false;
    // Written only once all four numbers have read, so after a failure the caller must not use the
    // time or the value.
    time = values[0];
    value = {values[1], values[2], values[3]};
    return true;
}

// Reads one optional channel; convert turns the three numbers into the key's own value type. A
// missing channel leaves the list empty, and a bad key is reported and skipped without stopping
// the later ones.
template <class Key, class Convert>
void ReadKeys(const ContentReader& reader, const char* channel, float length, std::vector<Key>& out,
              Convert convert) {
    const Json* keys = reader.GetArray(channel);
    if (!keys) return;
    std::string path = reader.PathOf(channel);
    for (size_t i = 0; i < keys->size(); ++i) {
        std::string keyPath = JoinPath(path, i);
        float time;
        Vec3 value;
        if (!ReadKey((*keys)[i], time, value, reader.Context(), keyPath)) continue;
        if (time < 0.0f || time > length) {
            reader.Context().Error(JoinPath(keyPath, size_t{0}), "key time " + std::to_string(time) +
                                                                     " is outside the clip (0 to " +
                                                                     std::to_string(length) + ")");
            continue;
        }
        // The comparison is with the last key kept, not the last one in the file: in a clip of
        // length 3, times 0, 2, 1, 3 keep 0, 2 and 3. Equal times are refused too, since sampling
        // divides by the gap between neighbours.
        if (!out.empty() && time <= out.back().time) {
            reader.Context().Error(JoinPath(keyPath, size_t{0}), "key times must increase");
            continue;
        }
        out.push_back({time, convert(value)});
    }
}

// A key's time must lie inside the clip and come after the previous key's.
bool KeyTimeFits(float time, float length, const float* previous, LoadContext& context, const std::string& keyPath) {
    // Both ends are allowed, so a key may sit exactly at 0 or at the length. The error path points
    // at element 0 of the key, which is its time.
    if (time < 0.0f || time > length) {
        context.Error(JoinPath(keyPath, size_t{0}), "key time " + std::to_string(time) + " is outside the clip (0 to " +
                                                        std::to_string(length) + ")");
        return false;
    }
    if (previous && time <= *previous) {
        context.Error(JoinPath(keyPath, size_t{0}), "key times must increase");
        return false;
    }
    return true;
}

void ReadActiveKeys(const ContentReader& reader, float length, std::vector<BoolKey>& out) {
    const Json* keys = reader.GetArray("active");
    if (!keys) return;
    std::string path = reader.PathOf("active");
    for (size_t i = 0; i < keys->size(); ++i) {
        const Json& key = (*keys)[i];
        std::string keyPath = JoinPath(path, i);
        // The array and size tests must stay first: they keep key[0] and key[1] from being read
        // where there are no such elements.
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_boolean()) {
            reader.Context().Error(keyPath, "expected a key [time, true or false], got " + DescribeJson(key));
            continue;
        }
        float time = key[0].get<float>();
        if (!KeyTimeFits(time, length, out.empty() ? nullptr : &out.back().time, reader.Context(), keyPath)) continue;
        out.push_back({time, key[1].get<bool>()});
    }
}

// One JSON entry can give two tracks with the same path: one for position, rotation and scale, and
// one for the active switch. Each is added only if the entry names one of its channels.
void ReadTransformTrack(const ContentReader& reader, float length, AnimationClip& clip) {
    reader.RejectUnknown({"path", "position", "rotation", "scale", "active"});
    std::string path;
    reader.ReadString("path", path, true);
    if (reader.Has("position") || reader.Has("rotation") || reader.Has("scale")) {
        TransformTrack track;
        track.path = path;
        auto same = [](const Vec3& v) { return v; };
        ReadKeys(reader, "position", length, track.position, same);
        // Euler angles become quaternions once, at load, so sampling blends orientations and not
        // three separate angles.
        ReadKeys(reader, "rotation", length, track.rotation, [](const Vec3& euler) { return math::Euler(euler); });
        ReadKeys(reader, "scale", length, track.scale, same);
        clip.AddTrack(std::move(track));
    }
    if (reader.Has("active")) {
        ActiveTrack track;
        track.path = path;
        ReadActiveKeys(reader, length, track.keys);
        clip.AddActiveTrack(std::move(track));
    }
}

// Colour keys are [time, r, g, b], [time, r, g, b, a] or [time, "#RRGGBB(AA)"].
bool ReadFieldKey(const Json& key, FieldTrack::Kind kind, FieldTrack::Key& out, LoadContext& context,
                  const std::string& keyPath) {
    // Indexed by the number of the kind, so the texts must stay in the order of FieldTrack::Kind,
    // as must the channel names in ReadFieldTrack.
    static const char* expected[] = {"a key [time, value]", "a key [time, r, g, b, a] or [time, \"#RRGGBBAA\"]",
                                     "a key [time, x, y, z]"};
    const char* want = expected[static_cast<int>(kind)];
    if (!key.is_array() || key.empty() || !key[0].is_number()) {
        context.Error(keyPath, std::string("expected ") + want + ", got " + DescribeJson(key));
        return false;
    }
    out.time = key[0].get<float>();
    if (kind == FieldTrack::Kind::Color && key.size() == 2 && key[1].is_string()) {
        Color color;
        // The codec gets a context of its own, so that HasErrors speaks of this colour alone and
        // not of faults already found elsewhere in the clip. Only its first message is passed on,
        // under this key's path.
        LoadContext local;
        FieldCodec<Color>::Read(key[1], color, local, JoinPath(keyPath, size_t{1}));
        if (local.HasErrors()) {
            context.Error(JoinPath(keyPath, size_t{1}), local.errors.front().message);
            return false;
        }
        out.values[0] = color.r, out.values[1] = color.g, out.values[2] = color.b, out.values[3] = color.a;
        return true;
    }
    size_t width = kind == FieldTrack::Kind::Float ? 1 : kind == FieldTrack::Kind::Color ? 4 : 3;
    // A key holds its time plus the values, so a colour has five elements, or four when alpha is
    // left out: [0.5, 1, 0, 0] is red at 0.5 s.
    bool sizeFits = key.size() == width + 1 || (kind == FieldTrack::Kind::Color && key.size() == 4);
    if (!sizeFits) {
        context.Error(keyPath, std::string("expected ") + want + ", got " + DescribeJson(key));
        return false;
    }
    // Must come before the loop, which overwrites it when the key does give an alpha.
    out.values[3] = 1.0f;  // a colour without alpha is opaque
    for (size_t i = 1; i < key.size(); ++i) {
        if (!key[i].is_number()) {
            context.Error(JoinPath(keyPath, i), "expected a number, got " + DescribeJson(key[i]));
            return false;
        }
        out.values[i - 1] = key[i].get<float>();
    }
    return true;
}

void ReadFieldTrack(const ContentReader& reader, float length, AnimationClip& clip) {
    reader.RejectUnknown({"path", "component", "field", "material", "float", "color", "vector"});
    FieldTrack track;
    bool ok = reader.ReadString("path", track.path, true);
    // The read stands before "&& ok" so that it runs even after a bad path, and both faults are
    // reported in one load.
    ok = reader.ReadString("component", track.component, true) && ok;
    if (ok && track.component.empty()) {
        reader.Error("component", "expected a component type name, got \"\"");
        ok = false;
    }
    const bool field = reader.ReadString("field", track.field);
    const bool material = reader.ReadString("material", track.materialProperty);
    // Equal flags mean that both were read or neither was; exactly one target is wanted, and its
    // name must not be empty.
    if (field == material || (field && track.field.empty()) || (material && track.materialProperty.empty())) {
        reader.Context().Error(reader.Path(), "a component track names one \"field\" or one \"material\" property");
        return;
    }
    const char* channels[] = {"float", "color", "vector"};
    int found = 0;
    for (int kind = 0; kind < 3; ++kind)
        if (reader.Has(channels[kind])) {
            // With several channels present this holds the last one, but the count check below
            // then drops the track.
            track.kind = static_cast<FieldTrack::Kind>(kind);
            ++found;
        }
    if (found != 1) {
        reader.Context().Error(reader.Path(), "a component track has one of \"float\", \"color\" and \"vector\"");
        return;
    }
    if (material && track.kind == FieldTrack::Kind::Vector3) {
        reader.Error("vector", "a material property is a float or a colour");
        return;
    }
    const char* channel = channels[static_cast<int>(track.kind)];
    const Json* keys = reader.GetArray(channel);
    // A bad path or component stops the track only here, so that faults in its target and channel
    // are reported as well.
    if (!keys || !ok) return;
    for (size_t i = 0; i < keys->size(); ++i) {
        std::string keyPath = JoinPath(reader.PathOf(channel), i);
        FieldTrack::Key key;
        if (!ReadFieldKey((*keys)[i], track.kind, key, reader.Context(), keyPath)) continue;
        if (!KeyTimeFits(key.time, length, track.keys.empty() ? nullptr : &track.keys.back().time, reader.Context(),
                         keyPath))
            continue;
        track.keys.push_back(key);
    }
    clip.AddFieldTrack(std::move(track));
}

// The presence of "component" alone picks the kind of track. An entry that mixes it with
// "position" is read as a component track, where "position" is not among the known names.
void ReadTrack(const Json& json, float length, LoadContext& context, const std::string& path,
               AnimationClip& clip) {
    ContentReader reader(json, context, path);
    if (!reader.IsObject()) return;
    if (reader.Has("component"))
        ReadFieldTrack(reader, length, clip);
    else
        ReadTransformTrack(reader, length, clip);
}

// Gathers every fault it can before deciding, and adds the event only if all its parts were good.
void ReadEvent(const Json& json, float length, LoadContext& context, const std::string& path,
               AnimationClip& clip) {
    ContentReader reader(json, context, path);
    if (!reader.IsObject()) return;
    reader.RejectUnknown({"time", "operation", "int", "float", "string"});
    AnimationEvent event;
    bool ok = reader.ReadFloat("time", event.time, true);
    ok = reader.ReadString("operation", event.operation, true) && ok;
    if (ok && event.operation.empty()) {
        reader.Error("operation", "expected an operation name, got \"\"");
        ok = false;
    }
    // Tested only while ok holds, since otherwise the time may not have been read.
    if (ok && (event.time < 0.0f || event.time > length)) {
        reader.Error("time", "event time " + std::to_string(event.time) + " is outside the clip (0 to " +
                                 std::to_string(length) + ")");
        ok = false;
    }
    int arguments = reader.Has("int") + reader.Has("float") + reader.Has("string");
    if (arguments > 1) {
        context.Error(path, "an event takes at most one of \"int\", \"float\" and \"string\"");
        ok = false;
    }
    int i = 0;
    float f = 0.0f;
    std::string s;
    // An argument that does not read leaves the event out: a call without it would act wrongly.
    if (reader.Has("int")) {
        ok = reader.ReadInt("int", i) && ok;
        event.argument = i;
    }
    if (reader.Has("float")) {
        ok = reader.ReadFloat("float", f) && ok;
        event.argument = f;
    }
    if (reader.Has("string")) {
        ok = reader.ReadString("string", s) && ok;
        event.argument = s;
    }
    if (ok) clip.AddEvent(std::move(event));
}

}  // namespace

// Holds the first value before the first key and the last value from the last key on. In between
// it blends linearly: with x = 0 at time 0 and x = 10 at time 2, time 0.5 gives t = 0.25 and x =
// 2.5.
Vec3 TransformTrack::Sample(const std::vector<Vec3Key>& keys, float time) {
    if (keys.empty()) return Vec3{0.0f};
    size_t after = KeyIndexAfter(keys, time);
    if (after == 0) return keys.front().value;
    if (after == keys.size()) return keys.back().value;
    const Vec3Key& a = keys[after - 1];
    const Vec3Key& b = keys[after];
    // The search guarantees a.time <= time < b.time, so the divisor is above zero and t stays
    // within 0 and 1, which is why an unclamped blend will do.
    float t = (time - a.time) / (b.time - a.time);
    return math::LerpUnclamped(a.value, b.value, t);
}

Quat TransformTrack::Sample(const std::vector<QuatKey>& keys, float time) {
    if (keys.empty()) return math::kIdentity;
    size_t after = KeyIndexAfter(keys, time);
    if (after == 0) return keys.front().value;
    if (after == keys.size()) return keys.back().value;
    const QuatKey& a = keys[after - 1];
    const QuatKey& b = keys[after];
    return math::Slerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// Values switch without blending, and a key counts from its exact time: with true at 0 and false
// at 1, time 0.99 gives true and time 1 gives false. Before the first key, that key's value
// already applies.
bool ActiveTrack::Sample(const std::vector<BoolKey>& keys, float time) {
    if (keys.empty()) return false;
    size_t after = KeyIndexAfter(keys, time);
    return after == 0 ? keys.front().value : keys[after - 1].value;
}

void FieldTrack::Sample(float time, float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = 0.0f;
    if (keys.empty()) return;
    size_t after = KeyIndexAfter(keys, time);
    // Outside the keys both ends fall on the same key. With keys at 1 and 3, time 0 picks the
    // first twice and time 5 the second twice; the gap is then zero, and the test below sets t to
    // 0 instead of dividing.
    const Key& a = keys[after == 0 ? 0 : after - 1];
    const Key& b = keys[after == keys.size() ? keys.size() - 1 : after];
    float t = b.time > a.time ? (time - a.time) / (b.time - a.time) : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    for (int i = 0; i < 4; ++i) out[i] = a.values[i] + (b.values[i] - a.values[i]) * t;
}

void AnimationClip::AddTrack(TransformTrack track) {
    tracks_.push_back(std::move(track));
    poseKept_ = false;
}

// Entry i of the result belongs to transform track i. The reference is to the clip's own buffer,
// which a call with another time overwrites, so copy it to hold two poses. Although const, the
// method writes that buffer, so calls on one clip must not overlap across threads.
const std::vector<TrackPose>& AnimationClip::PoseAt(float time) const {
    if (poseKept_ && poseTime_ == time && pose_.size() == tracks_.size()) return pose_;
    pose_.resize(tracks_.size());
    for (size_t t = 0; t < tracks_.size(); ++t) {
        const TransformTrack& track = tracks_[t];
        TrackPose& pose = pose_[t];
        // Channels without keys are skipped, because Sample answers an empty list with zero or
        // identity, and a scale of zero would pass for an animated value.
        if (!track.position.empty()) pose.position = TransformTrack::Sample(track.position, time);
        if (!track.rotation.empty()) pose.rotation = TransformTrack::Sample(track.rotation, time);
        if (!track.scale.empty()) pose.scale = TransformTrack::Sample(track.scale, time);
    }
    poseTime_ = time;
    poseKept_ = true;
    return pose_;
}

// Keeps the events sorted by time. The upper bound places a new event after those with the same
// time, so simultaneous events stay in the order they were added.
void AnimationClip::AddEvent(AnimationEvent event) {
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

// Returns null only if the JSON is not an object. With other faults it still returns a clip
// holding whatever was good, so the caller must look at the context to learn of them.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, LoadContext& context,
                                                       const std::string& jsonPath) {
    ContentReader reader(json, context, jsonPath);
    if (!reader.IsObject()) return nullptr;
    reader.RejectUnknown({"kind", "name", "length", "events", "tracks"});
    auto clip = std::make_unique<AnimationClip>();
    std::string name;
    if (reader.ReadString("name", name)) clip->SetName(name);
    float length = 0.0f;
    if (reader.ReadFloat("length", length, true) && length < 0.0f) {
        reader.Error("length", "expected a length of 0 or more, got " + DescribeJson(*reader.Get("length")));
        // With the length reset to 0, keys and events later than 0 are reported as outside the
        // clip too.
        length = 0.0f;
    }
    clip->SetLength(length);
    if (const Json* events = reader.GetArray("events"))
        for (size_t i = 0; i < events->size(); ++i)
            ReadEvent((*events)[i], clip->Length(), context, JoinPath(reader.PathOf("events"), i), *clip);
    if (const Json* tracks = reader.GetArray("tracks"))
        for (size_t i = 0; i < tracks->size(); ++i)
            ReadTrack((*tracks)[i], clip->Length(), context, JoinPath(reader.PathOf("tracks"), i), *clip);
    return clip;
}

// For callers without a context: the errors go to the log and are not handed back, and the result
// may still be null or a partly filled clip.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& file) {
    LoadContext context;
    context.file = file;
    auto clip = FromJson(json, context);
    LogContentErrors(context);
    return clip;
}

}  // namespace engine
