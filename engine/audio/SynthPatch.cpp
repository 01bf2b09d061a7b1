/*
 * Reads a sound patch from JSON, checks it and works out how long the clip lasts. Parse drives
 * everything: it reads the top-level fields, then ReadList hands each layer and track to its own
 * function, and both of those share ReadInstrument. A Reader carries the file name and the shared
 * error list through all of them, so one pass can report many problems, each with its JSON path.
 * Fields that are absent or wrong leave the target's earlier value alone, which is why defaults
 * are set before reading. Lengths are derived last, because they need the tempo, layers and
 * tracks.
 */
#include "engine/audio/SynthPatch.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

using Json = nlohmann::json;

// Arrays and objects are named by kind instead of being dumped, which keeps a misplaced large
// block out of the error message.
std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return value.dump();
    }
}

std::string Join(const std::string& base, const std::string& key) { return base + "/" + key; }

// Reads fields with their JSON paths, keeping every problem it meets.
class Reader {
public:
    Reader(const std::string& file, std::vector<ContentError>& errors) : file_(file), errors_(errors) {}

    void Error(const std::string& path, const std::string& message) { errors_.push_back({file_, path, message}); }

    // False means that nothing inside can be read. An unknown field is recorded as an error but
    // still gives true, so the caller goes on to check the known ones.
    bool Object(const Json& json, const std::string& path, std::initializer_list<const char*> known) {
        if (!json.is_object()) {
            Error(path, "expected an object, got " + Describe(json));
            return false;
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
            if (!ok) Error(Join(path, it.key()), "unknown field");
        }
        return true;
    }

    // A missing key and a bad value both return false and leave `out` untouched; only the bad
    // value adds an error. Callers can therefore ignore the result when the default should stand.
    bool Number(const Json& object, const char* key, const std::string& path, float& out, float min, float max) {
        auto it = object.find(key);
        if (it == object.end()) return false;
        std::string at = Join(path, key);
        if (!it->is_number()) {
            Error(at, "expected a number, got " + Describe(*it));
            return false;
        }
        double value = it->get<double>();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(value >= min && value <= max)) {
            std::ostringstream message;
            message << "expected a number from " << min << " to " << max << ", got " << it->dump();
            Error(at, message.str());
            return false;
        }
        out = static_cast<float>(value);
        return true;
    }

    bool Int(const Json& object, const char* key, const std::string& path, int& out, int min, int max) {
        float value;
        auto it = object.find(key);
        // Fractions are caught first so that 2.5 gets its own message, while 2.0 passes as a whole
        // number. A missing key or another type falls through to Number, which deals with both.
        if (it != object.end() && it->is_number() && it->get<double>() != std::floor(it->get<double>())) {
            Error(Join(path, key), "expected a whole number, got " + it->dump());
            return false;
        }
        // `value` has no initial value, so it may be read only after Number returns true.
        if (!Number(object, key, path, value, static_cast<float>(min), static_cast<float>(max))) return false;
        out = static_cast<int>(value);
        return true;
    }

    bool Bool(const Json& object, const char* key, const std::string& path, bool& out) {
        auto it = object.find(key);
        if (it == object.end()) return false;
        if (!it->is_boolean()) {
            Error(Join(path, key), "expected true or false, got " + Describe(*it));
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    bool String(const Json& object, const char* key, const std::string& path, std::string& out) {
        auto it = object.find(key);
        if (it == object.end()) return false;
        if (!it->is_string()) {
            Error(Join(path, key), "expected a string, got " + Describe(*it));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // Maps a string to an enum value through the given name pairs. An unmatched name leaves `out`
    // as it was, and the error lists the accepted names from the same pairs, so the message
    // follows the list.
    template <class E>
    void Choice(const Json& object, const char* key, const std::string& path, E& out,
                std::initializer_list<std::pair<const char*, E>> names) {
        std::string text;
        if (!String(object, key, path, text)) return;
        for (auto& [name, value] : names)
            if (text == name) {
                out = value;
                return;
            }
        std::string expected = "expected one of";
        for (auto& [name, value] : names) expected += std::string(" ") + name;
        Error(Join(path, key), expected + ", got \"" + text + "\"");
    }

private:
    const std::string& file_;
    std::vector<ContentError>& errors_;
};

// Instrument fields sit directly beside a layer's or track's own fields in the JSON, so both lists
// of known names include these. A field newly read in ReadInstrument must be added here, or
// Reader::Object reports it as unknown.
#define KUJI_INSTRUMENT_FIELDS "wave", "volume", "duty", "bend", "vibrato", "sweepTime", "envelope", "filter"

void ReadInstrument(Reader& reader, const Json& json, const std::string& path, SynthPatch::Instrument& out) {
    using W = SynthPatch::Wave;
    // The wave is the one instrument field that must be present; the others keep their defaults
    // when left out.
    if (json.contains("wave"))
        reader.Choice(json, "wave", path, out.wave,
                      {{"sine", W::Sine}, {"square", W::Square}, {"saw", W::Saw}, {"triangle", W::Triangle},
                       {"noise", W::Noise}});
    else
        reader.Error(Join(path, "wave"), "missing: one of sine square saw triangle noise");
    reader.Number(json, "volume", path, out.volume, 0.0f, 4.0f);
    reader.Number(json, "duty", path, out.duty, 0.01f, 0.99f);
    reader.Number(json, "bend", path, out.bend, -48.0f, 48.0f);
    reader.Number(json, "sweepTime", path, out.sweepTime, 0.001f, SynthPatch::kMaxLength);
    if (auto it = json.find("vibrato"); it != json.end()) {
        std::string at = Join(path, "vibrato");
        // Object runs before the nested reads because looking up a key in a JSON array or number
        // is not valid.
        if (reader.Object(*it, at, {"rate", "depth"})) {
            reader.Number(*it, "rate", at, out.vibratoRate, 0.0f, 50.0f);
            reader.Number(*it, "depth", at, out.vibratoDepth, 0.0f, 24.0f);
        }
    }
    if (auto it = json.find("envelope"); it != json.end()) {
        std::string at = Join(path, "envelope");
        if (reader.Object(*it, at, {"attack", "decay", "sustain", "release"})) {
            reader.Number(*it, "attack", at, out.envelope.attack, 0.0f, 30.0f);
            reader.Number(*it, "decay", at, out.envelope.decay, 0.0f, 30.0f);
            reader.Number(*it, "sustain", at, out.envelope.sustain, 0.0f, 1.0f);
            reader.Number(*it, "release", at, out.envelope.release, 0.0f, 30.0f);
        }
    }
    if (auto it = json.find("filter"); it != json.end()) {
        std::string at = Join(path, "filter");
        if (reader.Object(*it, at, {"type", "cutoff", "cutoffEnd", "resonance"})) {
            using F = SynthPatch::FilterType;
            // Giving a filter object at all switches the filter on, as a low-pass unless `type`
            // says otherwise. There is no name for "none": leaving the object out does that.
            out.filter.type = F::LowPass;
            reader.Choice(*it, "type", at, out.filter.type,
                          {{"lowpass", F::LowPass}, {"highpass", F::HighPass}, {"bandpass", F::BandPass}});
            reader.Number(*it, "cutoff", at, out.filter.cutoff, 10.0f, 22050.0f);
            reader.Number(*it, "cutoffEnd", at, out.filter.cutoffEnd, 10.0f, 22050.0f);
            reader.Number(*it, "resonance", at, out.filter.resonance, 0.1f, 20.0f);
        }
    }
}

// Twelve semitones double a frequency and minus twelve halve it.
float SemitoneRatio(float semitones) { return std::exp2(semitones / 12.0f); }

void ReadLayer(Reader& reader, const Json& json, const std::string& path, SynthPatch::Layer& out) {
    if (!reader.Object(json, path,
                       {KUJI_INSTRUMENT_FIELDS, "start", "duration", "frequency", "frequencyEnd", "note", "noteEnd",
                        "seed"}))
        return;
    // Must come before the noise rule at the end, which looks at the wave read here.
    ReadInstrument(reader, json, path, out.instrument);
    reader.Number(json, "start", path, out.start, 0.0f, SynthPatch::kMaxLength);
    reader.Number(json, "duration", path, out.duration, 0.001f, SynthPatch::kMaxLength);
    reader.Number(json, "frequency", path, out.frequency, 1.0f, 22050.0f);
    reader.Number(json, "frequencyEnd", path, out.frequencyEnd, 1.0f, 22050.0f);
    std::string note;
    // Read after `frequency`, so a valid note replaces it when both are given. A value that is not
    // a string has already been reported by String, and the `&&` avoids a second error for it.
    if (reader.String(json, "note", path, note) && !SynthPatch::NoteFrequency(note, out.frequency))
        reader.Error(Join(path, "note"), "expected a note such as \"A4\", \"C#5\" or \"Eb3\", got \"" + note + "\"");
    if (reader.String(json, "noteEnd", path, note) && !SynthPatch::NoteFrequency(note, out.frequencyEnd))
        reader.Error(Join(path, "noteEnd"), "expected a note such as \"A4\", got \"" + note + "\"");
    int seed = 1;
    // The layer's own default seed stays unless a valid one is read.
    if (reader.Int(json, "seed", path, seed, 0, 1 << 30)) out.seed = static_cast<unsigned>(seed);
    // Noise without a given rate changes every sample; with one it holds each value that long.
    if (out.instrument.wave == SynthPatch::Wave::Noise && !json.contains("frequency") && !json.contains("note"))
        out.frequency = out.frequencyEnd = 44100.0f;
}

// "C4 E4:0.5 - G4+B4:2": notes or chords with an optional length in beats; "-" or "r" rests.
bool ParseNotes(const std::string& text, float transpose, std::vector<SynthPatch::Note>& notes, float& beats,
                std::string& problem) {
    std::istringstream words(text);
    std::string word;
    // Serves as the running position and ends as the total length. For "C4:1 E4:0.5 G4:2" the
    // notes start at 0, 1 and 1.5, and the total is 3.5.
    beats = 0.0f;
    while (words >> word) {
        SynthPatch::Note note;
        std::string pitch = word;
        if (size_t colon = word.find(':'); colon != std::string::npos) {
            pitch = word.substr(0, colon);
            std::string length = word.substr(colon + 1);
            char* end = nullptr;
            note.beats = std::strtof(length.c_str(), &end);
            // The number must use up all the text after the colon, so "C4:2x" fails. The negated
            // range also turns away "nan", which strtof accepts.
            if (length.empty() || *end != '\0' || !(note.beats > 0.0f && note.beats <= 64.0f)) {
                problem = "\"" + word + "\": the length after ':' must be a number of beats above 0, at most 64";
                return false;
            }
        }
        // A rest keeps an empty frequency list: it makes no sound but still moves the position on
        // and counts towards the length.
        if (pitch != "-" && pitch != "r") {
            size_t from = 0;
            // "G4+B4" is read as "G4" from 0 and "B4" from 3. The `<=` allows one more turn after
            // a trailing '+', so "C4+" yields an empty name and is refused instead of passing as
            // "C4".
            while (from <= pitch.size()) {
                size_t plus = pitch.find('+', from);
                std::string name = pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                float frequency;
                if (!SynthPatch::NoteFrequency(name, frequency)) {
                    problem = "\"" + word + "\": expected notes such as C4, F#3 or Bb5 joined by '+', or '-' for a rest";
                    return false;
                }
                note.frequencies.push_back(frequency * SemitoneRatio(transpose));
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        note.beat = beats;
        beats += note.beats;
        notes.push_back(std::move(note));
        // Counts the written pattern, rests included, before `repeat` multiplies it.
        if (notes.size() > 4096) {
            problem = "more than 4096 notes";
            return false;
        }
    }
    return true;
}

void ReadTrack(Reader& reader, const Json& json, const std::string& path, SynthPatch::Track& out) {
    if (!reader.Object(json, path, {KUJI_INSTRUMENT_FIELDS, "gate", "notes", "repeat", "octave", "transpose"})) return;
    ReadInstrument(reader, json, path, out.instrument);
    reader.Number(json, "gate", path, out.gate, 0.05f, 1.0f);
    int repeat = 1, octave = 0;
    float transpose = 0.0f;
    // The results are not checked here: a bad value leaves the neutral default and its error
    // already makes Parse fail, so the remaining fields can still be examined.
    reader.Int(json, "repeat", path, repeat, 1, 64);
    reader.Int(json, "octave", path, octave, -4, 4);
    reader.Number(json, "transpose", path, transpose, -24.0f, 24.0f);
    std::string text;
    if (!json.contains("notes")) {
        reader.Error(Join(path, "notes"), "missing: a string of notes such as \"C4 E4:0.5 - G4:2\"");
        return;
    }
    if (!reader.String(json, "notes", path, text)) return;
    std::vector<SynthPatch::Note> pattern;
    float beats = 0.0f;
    std::string problem;
    // Octave and transpose merge into one shift in semitones: octave -1 with transpose 2 gives
    // -10.
    if (!ParseNotes(text, transpose + 12.0f * octave, pattern, beats, problem)) {
        reader.Error(Join(path, "notes"), problem);
        return;
    }
    for (int pass = 0; pass < repeat; ++pass)
        for (SynthPatch::Note note : pattern) {
            // Changes the loop's own copy, so the pattern stays intact for the next pass. With a
            // pattern of 4 beats and three passes, the note at beat 1 lands on 1, 5 and 9.
            note.beat += beats * pass;
            out.notes.push_back(std::move(note));
        }
    // Taken from the beat total and not from the last sounding note, so rests at the end keep
    // their time.
    out.lengthBeats = beats * repeat;
}

// Reads an optional array of at most 64 entries, calling `readOne` with each element, its path
// (such as "/layers/0") and its slot in `out`. A missing key is no error here; Parse checks
// afterwards that there is something to play.
template <class T, class F>
void ReadList(Reader& reader, const Json& json, const char* key, std::vector<T>& out, F readOne) {
    auto it = json.find(key);
    if (it == json.end()) return;
    std::string path = Join("", key);
    if (!it->is_array()) {
        reader.Error(path, "expected an array, got " + Describe(*it));
        return;
    }
    if (it->size() > 64) {
        reader.Error(path, "at most 64 entries");
        return;
    }
    // Slots are created up front with default values, and an entry that fails keeps its slot, so
    // indexes in `out` match those in the JSON.
    out.resize(it->size());
    for (size_t i = 0; i < it->size(); ++i) readOne(reader, (*it)[i], path + "/" + std::to_string(i), out[i]);
}

}  // namespace

// Needs a letter in either case, an optional '#' or 'b', and an octave from 0 to 9. `frequency` is
// written only on success, so a caller's earlier value survives a bad name.
bool SynthPatch::NoteFrequency(const std::string& name, float& frequency) {
    // Semitones above the C of the same octave. Octave numbers change at C and not at A, which is
    // why A is 9 and B is 11.
    static const int offsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name.size() > 4) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = offsets[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        // The offset may drop below 0 and needs no wrapping: Cb4 becomes 60 - 1 = 59, the same
        // pitch as B3.
        --semitone;
        ++at;
    }
    std::string octaveText = name.substr(at);
    if (octaveText.empty() || octaveText.size() > 2 ||
        !std::all_of(octaveText.begin(), octaveText.end(), [](char c) { return c == '-' || std::isdigit(c); }))
        return false;
    int octave = std::atoi(octaveText.c_str());
    if (octave < 0 || octave > 9 || (octaveText[0] == '-')) return false;
    // A4 gives (4 + 1) * 12 + 9 = 69, which is exactly 440 Hz below; C4 gives 60, about 261.6 Hz.
    int midi = (octave + 1) * 12 + semitone;
    frequency = 440.0f * std::exp2((midi - 69) / 12.0f);
    return true;
}

bool SynthPatch::Parse(const Json& json, const std::string& file, SynthPatch& out, std::vector<ContentError>& errors) {
    // `errors` may already hold entries from elsewhere, so success means that this call added
    // none. After a failure `out` can be partly filled.
    size_t before = errors.size();
    Reader reader(file, errors);
    if (!reader.Object(json, "", {"kind", "description", "volume", "length", "loop", "tempo", "layers", "tracks"})) return false;
    std::string description;
    // Checked to be a string and then dropped, as the patch does not keep it.
    reader.String(json, "description", "", description);
    reader.Number(json, "volume", "", out.volume, 0.0f, 4.0f);
    reader.Number(json, "tempo", "", out.tempo, 20.0f, 400.0f);
    ReadList(reader, json, "layers", out.layers, ReadLayer);
    ReadList(reader, json, "tracks", out.tracks, ReadTrack);
    // A list that was refused is empty too, so this error is added only when nothing else has gone
    // wrong.
    if (out.layers.empty() && out.tracks.empty() && errors.size() == before)
        reader.Error("/layers", "a clip needs at least one layer or track");

    float end = 0.0f;
    // A layer counts with its release: start 0.5, duration 1 and release 0.3 end at 1.8 s. Tracks
    // count whole beats only, so 8 beats at tempo 120 last 4 s and a final release runs past the
    // end.
    for (const Layer& layer : out.layers)
        end = std::max(end, layer.start + layer.duration + layer.instrument.envelope.release);
    float secondsPerBeat = 60.0f / out.tempo;
    for (const Track& track : out.tracks) end = std::max(end, track.lengthBeats * secondsPerBeat);
    // With tracks, tails past the end fold back to the start by default, which suits a repeating
    // tune. The default must be set before `loop` is read, since a missing field leaves it alone.
    out.wrapTails = !out.tracks.empty();
    reader.Bool(json, "loop", "", out.wrapTails);
    // The computed end is the default; a valid `length` replaces it, longer or shorter.
    out.length = end;
    reader.Number(json, "length", "", out.length, 0.001f, kMaxLength);
    // Number already limits a written length, so this catches a computed one, and the error points
    // at the list that most likely caused it.
    if (out.length > kMaxLength && errors.size() == before) {
        std::ostringstream message;
        message << "the clip would last " << out.length << " s; at most " << kMaxLength;
        reader.Error(out.tracks.empty() ? "/layers" : "/tracks", message.str());
    }
    return errors.size() == before;
}

}  // namespace engine
