#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/anim/ContentReader.h"
#include "engine/anim/ContentLog.h"

namespace engine {

namespace {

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
    time = values[0];
    value = {values[1], values[2], values[3]};
    return true;
}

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
        if (!out.empty() && time <= out.back().time) {
            reader.Context().Error(JoinPath(keyPath, size_t{0}), "key times must increase");
            continue;
        }
        out.push_back({time, convert(value)});
    }
}

void ReadTrack(const Json& json, float length, LoadContext& context, const std::string& path,
               AnimationClip& clip) {
    ContentReader reader(json, context, path);
    if (!reader.IsObject()) return;
    reader.RejectUnknown({"path", "position", "rotation", "scale"});
    TransformTrack track;
    reader.ReadString("path", track.path, true);
    auto same = [](const Vec3& v) { return v; };
    ReadKeys(reader, "position", length, track.position, same);
    ReadKeys(reader, "rotation", length, track.rotation, [](const Vec3& euler) { return math::Euler(euler); });
    ReadKeys(reader, "scale", length, track.scale, same);
    clip.AddTrack(std::move(track));
}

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

Vec3 TransformTrack::Sample(const std::vector<Vec3Key>& keys, float time) {
    if (keys.empty()) return Vec3{0.0f};
    size_t after = KeyIndexAfter(keys, time);
    if (after == 0) return keys.front().value;
    if (after == keys.size()) return keys.back().value;
    const Vec3Key& a = keys[after - 1];
    const Vec3Key& b = keys[after];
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

void AnimationClip::AddEvent(AnimationEvent event) {
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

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

std::unique_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& file) {
    LoadContext context;
    context.file = file;
    auto clip = FromJson(json, context);
    LogContentErrors(context);
    return clip;
}

}  // namespace engine
