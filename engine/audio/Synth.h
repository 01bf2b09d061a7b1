#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/SynthPatch.h"

namespace engine {

// Renders a patch to 16-bit mono PCM at 44.1 kHz. Deterministic: the same patch gives the same
// samples. The mix is scaled down when it would clip.
class Synth {
public:
    static std::vector<int16_t> Render(const SynthPatch& patch);
    static std::vector<float> RenderFloat(const SynthPatch& patch);
    // The number of samples Render gives for the patch.
    static size_t SampleCount(const SynthPatch& patch);
};

}  // namespace engine
