#pragma once
#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {

class AudioClip;

// One clip sounding on a source: the source's main clip (Play) or a one-shot on top of it.
struct AudioVoice {
    uint64_t id = 0;
    Ref<AudioClip> clip;
    double time = 0.0;          // seconds into the clip
    float volumeScale = 1.0f;   // one-shots: the scale given to PlayOneShot
    bool loop = false;
    bool oneShot = false;
};

}  // namespace engine
