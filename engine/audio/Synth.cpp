/*
 * Turns a patch into samples by adding every layer and every track note into one float buffer.
 * RenderFloat sizes that buffer with SampleCount, then calls RenderVoice for each sound, which
 * runs an oscillator through an optional filter and an envelope. Once all voices are in, the patch
 * volume is applied and the sum is scaled down if its peak is too high. Render converts that
 * result to 16-bit integers. Noise seeds are fixed or come from the patch, so no state survives
 * between renders.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 6.28318530717958647692f;

// Attack rises in a straight line, while decay and release fall along a squared curve. With attack
// 0.1, decay 0.2 and sustain 0.5, time 0.2 is halfway through the decay: 0.5 + 0.5 * 0.25 = 0.625.
float EnvelopeLevel(const SynthPatch::Envelope& e, float t, float held) {
    auto heldLevel = [&e](float time) {
        if (time < e.attack) return e.attack > 0.0f ? time / e.attack : 1.0f;
        float intoDecay = time - e.attack;
        if (intoDecay < e.decay) {
            float x = 1.0f - intoDecay / e.decay;
            return e.sustain + (1.0f - e.sustain) * x * x;
        }
        return e.sustain;
    };
    if (t < held) return heldLevel(t);
    if (e.release <= 0.0f) return 0.0f;
    // Release starts from the level reached at `held`, so a note let go during its attack fades
    // without a jump. Halfway through the release a quarter of that level is left.
    float x = 1.0f - (t - held) / e.release;
    return x <= 0.0f ? 0.0f : heldLevel(held) * x * x;
}

// State-variable filter (trapezoidal form); stable while its cutoff moves.
class Filter {
public:
    explicit Filter(const SynthPatch::Filter& settings) : settings_(settings) {}
    void SetCutoff(float hz) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // at 0.45 of it.
        hz = std::clamp(hz, 10.0f, kRate * 0.45f);
        float g = std::tan(3.14159265f * hz / kRate);
        k_ = 1.0f / std::max(0.1f, settings_.resonance);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float Process(float x) {
        float v3 = x - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        switch (settings_.type) {
            case SynthPatch::FilterType::LowPass: return v2;
            case SynthPatch::FilterType::HighPass: return x - k_ * v1 - v2;
            case SynthPatch::FilterType::BandPass: return v1;
            default: return x;
        }
    }

private:
    // Held by reference, so the settings must outlive the filter.
    const SynthPatch::Filter& settings_;
    float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Small deterministic noise source.
class Noise {
public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 up to just under 2, so the result lies from -1 to
        // just under 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    unsigned state_;
};

float Interpolate(float from, float to, float x) {
    if (to <= 0.0f || from <= 0.0f) return from;
    // Equal steps of x give equal pitch intervals: halfway from 100 to 400 is 200, not 250.
    return from * std::pow(to / from, std::clamp(x, 0.0f, 1.0f));
}

// One note of an instrument mixed into `out` from sample `start`; with `wrap` the samples that
// run past the end come in again at the start.
void RenderVoice(const SynthPatch::Instrument& instrument, float frequency, float frequencyEnd, float held,
                 long start, unsigned seed, float gain, bool wrap, std::vector<float>& out) {
    if (out.empty()) return;
    const long total = static_cast<long>(std::ceil((held + instrument.envelope.release) * kRate));
    const long size = static_cast<long>(out.size());
    float sweep = instrument.sweepTime > 0.0f ? instrument.sweepTime : held;
    // A given end frequency wins over the bend, which counts in semitones: a bend of 12 ends at
    // twice the start.
    if (frequencyEnd <= 0.0f && instrument.bend != 0.0f) frequencyEnd = frequency * std::exp2(instrument.bend / 12.0f);
    Filter filter(instrument.filter);
    bool filtered = instrument.filter.type != SynthPatch::FilterType::None;
    float cutoffEnd = instrument.filter.cutoffEnd > 0.0f ? instrument.filter.cutoffEnd : instrument.filter.cutoff;
    Noise noise(seed);
    float noiseValue = noise.Next();
    // Exponential pitch sweep by a constant ratio per sample; vibrato refreshed every few samples.
    float targetFrequency = frequencyEnd > 0.0f ? frequencyEnd : frequency;
    long sweepSamples = sweep > 0.0f ? static_cast<long>(sweep * kRate) : 0;
    // Over 100 samples from 400 to 800 Hz each step multiplies by 2^(1/100). Double precision
    // keeps the repeated product from drifting audibly.
    double sweepRatio = sweepSamples > 0 ? std::pow(static_cast<double>(targetFrequency) / frequency, 1.0 / sweepSamples) : 1.0;
    double f = sweepSamples > 0 ? frequency : targetFrequency;
    bool vibrato = instrument.vibratoDepth > 0.0f && instrument.vibratoRate > 0.0f;
    float vibratoFactor = 1.0f;
    double phase = 0.0;
    for (long i = 0; i < total; ++i) {
        long at = start + i;
        if (at >= size) {
            if (!wrap) break;
            // In a one-second clip of 44100 samples, a tail sample at 44110 is added at 10.
            at %= size;
        }
        float t = static_cast<float>(i) / kRate;
        float progress = sweep > 0.0f ? t / sweep : 1.0f;
        if (i < sweepSamples)
            f *= sweepRatio;
        else
            f = targetFrequency;
        if (vibrato && i % 16 == 0)
            vibratoFactor = std::exp2(instrument.vibratoDepth / 12.0f * std::sin(kTwoPi * instrument.vibratoRate * t));
        double step = f * vibratoFactor / kRate;
        phase += step;
        bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);
        float p = static_cast<float>(phase);
        float value = 0.0f;
        switch (instrument.wave) {
            case SynthPatch::Wave::Sine: value = std::sin(kTwoPi * p); break;
            case SynthPatch::Wave::Square: value = p < instrument.duty ? 1.0f : -1.0f; break;
            case SynthPatch::Wave::Saw: value = 2.0f * p - 1.0f; break;
            case SynthPatch::Wave::Triangle: value = 1.0f - 4.0f * std::abs(p - 0.5f); break;
            case SynthPatch::Wave::Noise:
                // Noise holds one value per cycle, so the frequency sets its coarseness: at 4410
                // Hz a value lasts about ten samples.
                if (wrapped || step >= 1.0) noiseValue = noise.Next();
                value = noiseValue;
                break;
        }
        if (filtered) {
            // The tangent is costly, so the cutoff moves every 32 samples. Index 0 is included
            // because the filter's coefficients are zero until the first call.
            if (i % 32 == 0) filter.SetCutoff(Interpolate(instrument.filter.cutoff, cutoffEnd, progress));
            value = filter.Process(value);
        }
        out[at] += value * EnvelopeLevel(instrument.envelope, t, held) * instrument.volume * gain;
    }
}

}  // namespace

size_t Synth::SampleCount(const SynthPatch& patch) {
    // Never less than one sample, so the mix is not empty even for a tiny length.
    return static_cast<size_t>(std::max(1L, std::lround(std::min(patch.length, SynthPatch::kMaxLength) * kRate)));
}

std::vector<float> Synth::RenderFloat(const SynthPatch& patch) {
    std::vector<float> mix(SampleCount(patch), 0.0f);
    for (const SynthPatch::Layer& layer : patch.layers)
        RenderVoice(layer.instrument, layer.frequency, layer.frequencyEnd, layer.duration,
                    std::lround(layer.start * kRate), layer.seed, 1.0f, patch.wrapTails, mix);
    float secondsPerBeat = 60.0f / patch.tempo;
    unsigned seed = 7;
    for (const SynthPatch::Track& track : patch.tracks) {
        for (const SynthPatch::Note& note : track.notes) {
            // At tempo 120 a beat lasts 0.5 s, so a one-beat note with gate 0.8 is held for 0.4 s.
            // The gate shortens the sound without moving the next note.
            float held = note.beats * secondsPerBeat * track.gate;
            long start = std::lround(note.beat * secondsPerBeat * kRate);
            for (float frequency : note.frequencies)
                RenderVoice(track.instrument, frequency, -1.0f, held, start, ++seed, 1.0f, patch.wrapTails, mix);
        }
    }
    float peak = 0.0f;
    for (float& sample : mix) {
        sample *= patch.volume;
        peak = std::max(peak, std::abs(sample));
    }
    // Scaling the whole mix keeps its balance: a peak of 1.98 halves every sample. Quieter mixes
    // keep their level.
    if (peak > 0.99f)
        for (float& sample : mix) sample *= 0.99f / peak;
    return mix;
}

std::vector<int16_t> Synth::Render(const SynthPatch& patch) {
    std::vector<float> mix = RenderFloat(patch);
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    return samples;
}

}  // namespace engine
