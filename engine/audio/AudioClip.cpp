/*
 * Holds a clip's samples, or the renderer that will make them; Samples swaps one for the other on
 * first use, and Peak triggers that too.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : sampleCount_(samples.size()), samples_(std::move(samples)) {
    SetName(std::move(name));
}

AudioClip::AudioClip(std::string name, size_t sampleCount, Renderer renderer)
    : sampleCount_(sampleCount), renderer_(std::move(renderer)) {
    SetName(std::move(name));
}

const std::vector<int16_t>& AudioClip::Samples() const {
    if (renderer_) {
        // The renderer is emptied explicitly because a moved-from std::function has an unspecified
        // state; whatever it captured is released when this block ends.
        Renderer renderer = std::move(renderer_);
        renderer_ = nullptr;
        samples_ = renderer();
        samples_.resize(sampleCount_, 0);  // the length promised at load time holds
    }
    return samples_;
}

float AudioClip::Peak() const {
    int peak = 0;
    for (int16_t sample : Samples()) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return static_cast<float>(peak) / 32767.0f;
}

}  // namespace engine
