#pragma once
// Internal to the audio module: the output behind the audio system.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class AudioClip;

// What one voice should sound like this frame.
struct DeviceVoice {
    uint64_t id;
    const AudioClip* clip;
    uint64_t clipKey;  // the clip's instance id
    float time;        // seconds into the clip, used when the voice starts
    float gain;
    float pitch;
    bool loop;
    bool paused;
    Vec3 direction;  // listener space, right-handed (x right, y up, -z ahead), length = spatial blend
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // The full set of voices; voices missing from the list are stopped.
    virtual void Update(const std::vector<DeviceVoice>& voices) = 0;

    // Null with `error` set when no output device opens.
    static std::unique_ptr<AudioDevice> OpenDefault(std::string& error);
};

}  // namespace engine
