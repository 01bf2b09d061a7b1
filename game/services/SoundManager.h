#pragma once
#include <map>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/services/BaseManager.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Vandrel::GameUtils {

// Sound effects on named, throttled channels, and the music.
class SoundManager : public BaseManager {
public:
    struct Channel {
        engine::Ref<engine::AudioSource> source;
        float time = 0.0f;  // earliest game time at which the channel accepts the next effect
        bool keyed = false;  // opened for one caller (an enemy's id): closed once idle
    };

    // Keyed channels idle this long are closed, so that callers that come and go leave nothing behind.
    static constexpr float KEYED_CHANNEL_IDLE = 2.0f;

    float musicVolume = 0.6f;
    std::string defaultMusic;  // played when the services start, if set

    void PlayEffect(const std::string& song, float volume = 1.0f, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key = "",
                    float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, engine::Node* spacialParent,
                    float spacialMaxDistance = 10.0f, bool loop = false, const std::string& key = "",
                    float delta = 0.03f);

    void PlayMusic(const std::string& name);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    // Re-reads the music switches (the settings panel calls this).
    void RefreshMusic();

    // An effect of that name is listed (its file is read when it first plays).
    bool HasEffect(const std::string& name) const { return _effects.count(name) > 0; }
    const std::map<std::string, Channel>& Channels() const { return _channels; }
    engine::AudioSource* MusicSource() const;

    void Awake() override;
    void Start() override;

private:
    bool EffectsAllowed() const;
    bool MusicAllowed() const;
    Channel& OpenChannel(const std::string& name);
    void CloseIdleChannels(float now);
    static std::map<std::string, engine::AudioClip*> ListClips(const std::string& folder);
    static engine::AudioClip* ClipOf(std::map<std::string, engine::AudioClip*>& clips, const std::string& folder,
                                     const std::string& name);

    std::map<std::string, engine::AudioClip*> _effects;  // null until first played
    std::map<std::string, engine::AudioClip*> _musics;
    std::map<std::string, Channel> _channels;
    engine::Ref<engine::AudioSource> _music;
    std::string _musicName;
    bool _musicPaused = false;
    float _nextIdleSweep = 0.0f;
};

}  // namespace Vandrel::GameUtils
