/*
 * Plays effects and music by name from two lists of clips made on awaking. An effect passes the
 * switches, then the clip lookup, then the throttle of its channel, and sounds on that channel's
 * own audio source; channels are opened on demand and swept as later effects play. Music has a
 * single source, whose state follows from three things: the chosen track, the pause flag and the
 * switches. Awake must run before anything is played, since it fills the lists and creates the
 * music source.
 */
#include "game/services/SoundManager.h"

#include <variant>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "game/services/VDConfig.h"
#include "game/services/VDDataManager.h"
#include "game/services/VDManager.h"

namespace Vandrel::GameUtils {

constexpr const char* EFFECTS_FOLDER = "Sounds/Effects";
constexpr const char* MUSICS_FOLDER = "Sounds/Musics";

// Clips are listed at start and each read when it first plays: most of a session's seventy-odd
// effects never play before the home screen, many never at all.
std::map<std::string, engine::AudioClip*> SoundManager::ListClips(const std::string& folder) {
    std::map<std::string, engine::AudioClip*> clips;
    // The null entry means "listed, not read yet".
    for (const std::string& name : engine::AudioLibrary::ListNames(folder)) clips[name] = nullptr;
    engine::Log::Info("[" + folder + "] : " + std::to_string(clips.size()) + " AudioClip load !");
    return clips;
}

// The clip, read on first use; a file that does not load (logged by the library) is struck off.
engine::AudioClip* SoundManager::ClipOf(std::map<std::string, engine::AudioClip*>& clips, const std::string& folder,
                                        const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) return nullptr;
    if (!it->second) it->second = engine::AudioLibrary::Load(folder + "/" + name);
    engine::AudioClip* clip = it->second;
    // Once struck off, the name is unknown to later calls, so the failed file is not read again.
    // The pointer was copied before, because erasing ends the life of the entry.
    if (!clip) clips.erase(it);
    return clip;
}

engine::AudioSource* SoundManager::MusicSource() const { return _music.Get(); }

void SoundManager::Awake() {
    _effects = ListClips(EFFECTS_FOLDER);
    _musics = ListClips(MUSICS_FOLDER);
    engine::Node* node = engine::Engine::Current().GetScene().CreateNode("AudioSourceMusic", GetNode());
    auto* source = node->AddComponent<engine::AudioSource>();
    source->loop = true;
    _music = source;
}

void SoundManager::Start() {
    if (!defaultMusic.empty()) PlayMusic(defaultMusic);
}

// Both the configuration and the player's setting must allow effects; one that is absent does not
// forbid them.
bool SoundManager::EffectsAllowed() const {
    VDManager* services = VDManager::instance.Get();
    if (services && services->vdConfig && !services->vdConfig->SoundEffect) return false;
    if (services && services->dataManager && !services->dataManager->IsSoundEffectOn()) return false;
    return true;
}

bool SoundManager::MusicAllowed() const {
    VDManager* services = VDManager::instance.Get();
    if (services && services->vdConfig && !services->vdConfig->SoundMusic) return false;
    if (services && services->dataManager && !services->dataManager->IsSoundMusicOn()) return false;
    return true;
}

SoundManager::Channel& SoundManager::OpenChannel(const std::string& name) {
    Channel& channel = _channels[name];
    // The source is missing for a new channel, and also when its node was destroyed with the
    // parent it followed; a new node then takes over the same entry.
    if (!channel.source) {
        engine::Node* node = engine::Engine::Current().GetScene().CreateNode("AudioSourceEffects-" + name, GetNode());
        channel.source = node->AddComponent<engine::AudioSource>();
    }
    return channel;
}

void SoundManager::CloseIdleChannels(float now) {
    // At most one sweep per KEYED_CHANNEL_IDLE. After a sweep at 10.0 the next can run at 12.0; a
    // keyed channel with a time of 10.03 is not due until 12.03, so it stays until a sweep at 14.0
    // or later.
    if (now < _nextIdleSweep) return;
    _nextIdleSweep = now + KEYED_CHANNEL_IDLE;
    for (auto it = _channels.begin(); it != _channels.end();) {
        engine::AudioSource* source = it->second.source.Get();
        const bool gone = !source;  // its node went with the spatial parent it followed
        // A looping effect still playing is not idle, however old. Channels without a key stay
        // open for reuse while their source lives.
        const bool idle = it->second.keyed && source && !source->IsPlaying() &&
                          now >= it->second.time + KEYED_CHANNEL_IDLE;
        if (!gone && !idle) {
            ++it;
            continue;
        }
        if (idle) engine::Engine::Current().GetScene().Destroy(source->GetNode());
        // erase returns the next entry, so the loop advances here without the increment above.
        it = _channels.erase(it);
    }
}

void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    PlayEffect(song, volume, 1.0f, nullptr, 10.0f, false, key, delta);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key,
                              float delta) {
    PlayEffect(song, volume, pitch, nullptr, 10.0f, false, key, delta);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, engine::Node* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
    if (!EffectsAllowed()) return;
    engine::AudioClip* clip = ClipOf(_effects, EFFECTS_FOLDER, song);
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }
    // The key gives each caller its own throttle: "hit" with key "7" uses channel "hit7" and does
    // not hold back "hit8".
    const std::string channelName = song + key;
    float now = static_cast<float>(engine::Time::GameTime());
    auto existing = _channels.find(channelName);
    // With a delta of 0.03, an effect accepted at 5.00 sets the time to 5.03, and a request at
    // 5.02 is dropped without a log entry. A channel that lost its source does not hold anything
    // back.
    if (existing != _channels.end() && existing->second.source && now < existing->second.time) return;

    // Sweeping comes before opening, since it may erase this very channel and leave a reference
    // taken earlier dangling.
    CloseIdleChannels(now);
    Channel& channel = OpenChannel(channelName);
    channel.time = now + delta;
    channel.keyed = !key.empty();
    engine::AudioSource* source = channel.source.Get();
    source->SetVolume(volume);
    source->SetPitch(pitch);
    engine::Node* sourceNode = source->GetNode();
    if (spacialParent) {
        // The source moves under the given node and follows it, so destroying that node takes the
        // source along.
        sourceNode->SetParent(spacialParent, false);
        sourceNode->SetLocalPosition(engine::Vec3{0.0f});
        source->spatialBlend = 1.0f;
        source->minDistance = 0.0f;
        source->maxDistance = spacialMaxDistance;
        source->rolloff = engine::AudioRolloff::Smooth;
    } else if (sourceNode->Parent() != GetNode()) {
        sourceNode->SetParent(GetNode(), false);
        source->spatialBlend = 0.0f;
    }
    if (loop) {
        source->SetClip(clip);
        source->loop = true;
        source->Play();
    } else {
        source->PlayOneShot(clip);
    }
}

void SoundManager::PlayMusic(const std::string& name) {
    engine::AudioSource* source = _music.Get();
    // A missing music source ends in the same "not found" message as an unknown name.
    engine::AudioClip* clip = source ? ClipOf(_musics, MUSICS_FOLDER, name) : nullptr;
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + name);
        return;  // whatever played goes on
    }
    // The name and clip are set even when music is off or paused, so that RefreshMusic can start
    // this track later.
    _musicName = name;
    source->SetClip(clip);
    source->SetVolume(musicVolume);
    if (MusicAllowed() && !_musicPaused) source->Play();
}

void SoundManager::StopMusic() {
    // With no name, RefreshMusic returns early and cannot bring the stopped track back.
    _musicName.clear();
    if (engine::AudioSource* source = _music.Get()) source->Stop();
}

void SoundManager::PauseMusic() {
    // The flag outlasts the current track: PlayMusic during a pause changes the clip silently, and
    // ResumeMusic then starts it.
    _musicPaused = true;
    if (engine::AudioSource* source = _music.Get()) source->Pause();
}

void SoundManager::ResumeMusic() {
    _musicPaused = false;
    RefreshMusic();
}

void SoundManager::RefreshMusic() {
    engine::AudioSource* source = _music.Get();
    if (!source || _musicName.empty()) return;
    // The switches come before the pause flag, so turning music off stops even a paused track.
    if (!MusicAllowed()) {
        source->Stop();
    } else if (!_musicPaused) {
        // A paused source goes on from its position and a stopped one is started; one already
        // playing is left alone, so repeated calls do not restart the track.
        if (source->IsPaused())
            source->UnPause();
        else if (!source->IsPlaying())
            source->Play();
    }
}

KUJI_REGISTER_COMPONENT(SoundManager) {
    type.Base<BaseManager>()
        .Field("musicVolume", &SoundManager::musicVolume)
        .Field("defaultMusic", &SoundManager::defaultMusic)
        .Operation("PlayMusic", &SoundManager::PlayMusic)
        .Operation("StopMusic", &SoundManager::StopMusic);
}

}  // namespace Vandrel::GameUtils
