#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A sound ready to play: 16-bit mono samples at kSampleRate. A clip may be made from a renderer
// that produces its samples on first use, so that loading many clips stays cheap; its length is
// known from the start.
class AudioClip : public Object {
public:
    static constexpr int kSampleRate = 44100;
    using Renderer = std::function<std::vector<int16_t>()>;

    AudioClip(std::string name, std::vector<int16_t> samples);
    AudioClip(std::string name, size_t sampleCount, Renderer renderer);

    // Renders the samples if that has not happened yet.
    const std::vector<int16_t>& Samples() const;
    bool IsRendered() const { return !renderer_; }
    size_t SampleCount() const { return sampleCount_; }
    int SampleRate() const { return kSampleRate; }
    int Channels() const { return 1; }
    float Length() const { return static_cast<float>(sampleCount_) / kSampleRate; }  // seconds
    // Largest absolute sample, 0..1.
    float Peak() const;

private:
    size_t sampleCount_;
    mutable Renderer renderer_;
    mutable std::vector<int16_t> samples_;
};

}  // namespace engine
