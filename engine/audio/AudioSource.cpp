/*
 * Keeps the voices of one source and computes how loud they are. Play and PlayOneShot add voices
 * through StartVoice, Advance moves them on and drops the finished ones, and Stop or disabling
 * removes them all. The main voice and the one-shots share one list, told apart by the oneShot
 * flag, and one paused flag covers both. No sound is made here: the audio system reads the voices
 * and the effective volume.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace engine {

void AudioSource::SetVolume(float value) { volume = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::SetPitch(float value) { pitch = std::clamp(value, 0.0f, 3.0f); }

AudioSystem* AudioSource::System() const {
    Node* node = GetNode();
    Scene* scene = node ? node->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? &engine->GetSystem<AudioSystem>() : nullptr;
}

// Besides warning the caller, this guarantees a non-null System(), which StartVoice uses without
// checking.
bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled() && System()) return true;
    Log::Warning(std::string("AudioSource ") + what + " on " + (GetNode() ? GetNode()->Name() : std::string("?")) +
                 ": the source is disabled or not in the scene");
    return false;
}

void AudioSource::StartVoice(AudioClip* voiceClip, float volumeScale, bool voiceLoop, bool oneShot) {
    AudioVoice voice;
    voice.id = System()->NextVoiceId();
    voice.clip = voiceClip;
    // Negative scales become silence; there is no upper limit, so a scale above 1 amplifies.
    voice.volumeScale = std::max(0.0f, volumeScale);
    voice.loop = voiceLoop;
    voice.oneShot = oneShot;
    voices_.push_back(voice);
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // Only the main voice is replaced; one-shots keep sounding. This happens even when no clip is
    // set, so Play then ends the previous main voice and starts nothing.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return !v.oneShot; }),
                  voices_.end());
    // The flag belongs to the whole source, so Play also resumes one-shots that were paused.
    paused_ = false;
    if (AudioClip* main = clip.Get()) StartVoice(main, 1.0f, loop, false);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    // The paused flag is left alone: a one-shot added to a paused source waits until UnPause or
    // Play.
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    StartVoice(oneShot, volumeScale, false, true);
}

void AudioSource::Stop() {
    voices_.clear();
    paused_ = false;
}

void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::IsPlaying() const { return !paused_ && !voices_.empty(); }

bool AudioSource::IsPlayingMain() const {
    return !paused_ && std::any_of(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return !v.oneShot; });
}

int AudioSource::OneShotCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return v.oneShot; }));
}

float AudioSource::Time() const {
    for (const AudioVoice& voice : voices_)
        if (!voice.oneShot) return static_cast<float>(voice.time);
    return 0.0f;
}

// Clip time is divided by the pitch to give real time: a 3 s clip at 1 s with pitch 2 has (3 - 1)
// / 2 = 1 s left. At pitch 0 a voice never ends, hence infinity.
float AudioSource::TimeLeft() const {
    float rate = std::clamp(pitch, 0.0f, 3.0f);
    float left = 0.0f;
    for (const AudioVoice& voice : voices_) {
        const AudioClip* voiceClip = voice.clip.Get();
        if (!voiceClip) continue;
        float remaining = std::max(0.0f, voiceClip->Length() - static_cast<float>(voice.time));
        if (rate <= 0.0f) return std::numeric_limits<float>::infinity();
        left = std::max(left, remaining / rate);
    }
    return left;
}

void AudioSource::Advance(float seconds) {
    if (paused_ || voices_.empty()) return;
    // Positions are in clip seconds: 0.02 s of real time at pitch 1.5 moves a voice by 0.03 s.
    double step = static_cast<double>(seconds) * std::clamp(pitch, 0.0f, 3.0f);
    for (AudioVoice& voice : voices_) {
        if (!voice.oneShot) voice.loop = loop;  // the loop flag applies while playing
        voice.time += step;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](AudioVoice& voice) {
                                     const AudioClip* voiceClip = voice.clip.Get();
                                     // Removes voices whose clip is gone, and empty clips, which
                                     // would otherwise reach fmod with a length of 0.
                                     if (!voiceClip || voiceClip->Length() <= 0.0f) return true;
                                     double length = voiceClip->Length();
                                     if (voice.time < length) return false;
                                     if (!voice.loop) return true;
                                     // Keeps the overshoot so the loop stays in time: in a 2 s
                                     // clip, 2.3 s becomes 0.3 s. After a long frame 4.3 s also
                                     // becomes 0.3 s, which a single subtraction would not
                                     // achieve.
                                     voice.time = std::fmod(voice.time, length);
                                     return false;
                                 }),
                  voices_.end());
}

float AudioSource::DistanceGain() const {
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) return 1.0f;
    AudioSystem* system = System();
    AudioListener* listener = system ? system->Listener() : nullptr;
    // Without a listener there is no distance to measure, so the source plays at full gain.
    if (!listener || !GetNode()) return 1.0f;
    float distance = math::Distance(GetNode()->Position(), listener->GetNode()->Position());
    float nearDistance = std::max(0.0f, minDistance);
    // Keeps far at or beyond near. When they are equal, one of the first two branches below
    // catches every distance, so the division is never by 0.
    float farDistance = std::max(nearDistance, maxDistance);
    float falloff;
    if (distance <= nearDistance) {
        falloff = 1.0f;
    } else if (distance >= farDistance) {
        falloff = 0.0f;
    } else {
        // With distances 1 and 10, a source 3.25 away has x = 0.25: linear gives 0.75, smooth
        // gives 1 - 0.0625 * 2.5 = 0.84.
        float x = (distance - nearDistance) / (farDistance - nearDistance);
        falloff = rolloff == AudioRolloff::Smooth ? 1.0f - x * x * (3.0f - 2.0f * x) : 1.0f - x;
    }
    // Mixes between flat (1) and the falloff: a falloff of 0.25 at blend 0.5 gives 1 - 0.75 * 0.5
    // = 0.625.
    return 1.0f + (falloff - 1.0f) * blend;
}

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    AudioSystem* system = System();
    // Clamped again because volume is a public, registered field that can be set without
    // SetVolume.
    return std::clamp(volume, 0.0f, 1.0f) * DistanceGain() * (system ? system->MasterVolume() : 1.0f);
}

void AudioSource::OnEnable() {
    if (AudioSystem* system = System()) system->Add(this);
    // Runs on each enable, not just the first. OnDisable has dropped the voices by then, so the
    // clip starts from the beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* system = System()) system->Remove(this);
}

KUJI_REGISTER_COMPONENT(AudioSource) {
    RegisterEnum<AudioRolloff>({{"Linear", AudioRolloff::Linear}, {"Smooth", AudioRolloff::Smooth}});
    type.Base<Component>()
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloff", &AudioSource::rolloff)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
