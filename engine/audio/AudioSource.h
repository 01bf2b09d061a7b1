#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class AudioClip;
class AudioSystem;

enum class AudioRolloff {
    Linear,  // full volume up to minDistance, falling in a straight line to silence at maxDistance
    Smooth,  // the same ends, eased (smoothstep) in between
};

// Plays clips at its node. Play starts the main clip (replacing the previous one); PlayOneShot
// layers a clip on top of whatever plays, several at once; Stop silences both. Playback runs in
// real time scaled by the pitch (time scale does not slow it). Disabling the source or its node
// stops it. With spatialBlend above 0 the volume falls with the distance to the audio listener.
class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed, 0..3
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully positional
    float minDistance = 1.0f;
    float maxDistance = 10.0f;
    AudioRolloff rolloff = AudioRolloff::Linear;

    AudioClip* Clip() const { return clip.Get(); }
    void SetClip(AudioClip* value) { clip = value; }
    void SetVolume(float value);
    void SetPitch(float value);

    void Play();
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();

    bool IsPlaying() const;       // the main clip or any one-shot (paused counts as not playing)
    bool IsPlayingMain() const;   // the main clip
    bool IsPaused() const { return paused_; }
    int OneShotCount() const;     // one-shots still sounding
    float Time() const;           // seconds into the main clip, 0 when it is not playing
    float TimeLeft() const;       // until the last non-looping voice ends; a looping main clip counts its current pass
    const std::vector<AudioVoice>& Voices() const { return voices_; }

    // 1 at or under minDistance from the listener, 0 at maxDistance and beyond (flat sources: 1).
    float DistanceGain() const;
    // volume x distance gain x master volume (0 when muted).
    float EffectiveVolume() const;

    void OnEnable() override;
    void OnDisable() override;

    // Called by the audio system once per frame.
    void Advance(float seconds);

private:
    AudioSystem* System() const;
    bool CanPlay(const char* what) const;
    void StartVoice(AudioClip* voiceClip, float volumeScale, bool voiceLoop, bool oneShot);

    std::vector<AudioVoice> voices_;
    bool paused_ = false;
};

}  // namespace engine
