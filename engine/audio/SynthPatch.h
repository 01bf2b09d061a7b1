#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"

namespace engine {

// The parameters of one synthesised clip, as its content file describes them.
//
// Effects are a list of layers, each one tone or noise burst with its own start, length,
// envelope, pitch sweep and filter. Musics are tracks of notes on a tempo; a music's length is
// its longest track, and the tails of notes that ring past the end wrap round to the start so
// that the clip loops without a seam.
struct SynthPatch {
    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    enum class FilterType { None, LowPass, HighPass, BandPass };

    struct Envelope {
        float attack = 0.005f;  // seconds to full level
        float decay = 0.05f;    // seconds down to the sustain level
        float sustain = 0.7f;   // level held while the note is on, 0..1
        float release = 0.1f;   // seconds to silence after the note ends
    };
    struct Filter {
        FilterType type = FilterType::None;
        float cutoff = 2000.0f;    // Hz
        float cutoffEnd = -1.0f;   // Hz at the end of the sweep; negative: no sweep
        float resonance = 0.707f;  // Q
    };
    // How a layer or a track's notes sound.
    struct Instrument {
        Wave wave = Wave::Sine;
        float volume = 1.0f;
        float duty = 0.5f;           // square waves: share of the period spent high
        float vibratoRate = 0.0f;    // Hz
        float vibratoDepth = 0.0f;   // semitones
        float bend = 0.0f;           // semitones the pitch moves during the sweep (layers: unless frequencyEnd is given)
        float sweepTime = -1.0f;     // seconds over which pitch and cutoff sweep; negative: the note's length
        Envelope envelope;
        Filter filter;
    };
    struct Layer {
        Instrument instrument;
        float start = 0.0f;      // seconds
        float duration = 0.1f;   // seconds the note is held (the release follows)
        float frequency = 440.0f;
        float frequencyEnd = -1.0f;  // negative: no sweep
        unsigned seed = 1;       // noise
    };
    struct Note {
        float beat = 0.0f;   // start, in beats from the track's start
        float beats = 1.0f;  // length
        std::vector<float> frequencies;  // empty: a rest; several: a chord
    };
    struct Track {
        Instrument instrument;
        float gate = 0.9f;  // share of each note's length that is held
        std::vector<Note> notes;
        float lengthBeats = 0.0f;
    };

    float volume = 1.0f;
    float length = 0.0f;  // seconds; effects: the end of the last layer unless given
    bool wrapTails = false;
    float tempo = 120.0f;  // beats per minute
    std::vector<Layer> layers;
    std::vector<Track> tracks;

    static constexpr float kMaxLength = 60.0f;

    // Reads a patch; problems go to `errors` (with `file` and the JSON path) and make it false.
    static bool Parse(const nlohmann::json& json, const std::string& file, SynthPatch& out,
                      std::vector<ContentError>& errors);
    // "A4" -> 440; "C#5", "Eb3"; false for anything else.
    static bool NoteFrequency(const std::string& name, float& frequency);
};

}  // namespace engine
