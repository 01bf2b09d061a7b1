/*
 * Tracks the enabled sources and listeners, and at the end of each frame advances playback and
 * then mirrors it to the output device. Sources advance whether or not a device is open, so clips
 * end on time in a headless run too. The lists hold Refs, which are checked on each use, so an
 * object destroyed without leaving is skipped.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
template <class T>
void AddUnique(std::vector<Ref<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T* item) {
    // Also sweeps out references whose object is gone, so the lists do not collect dead entries.
    list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<T>& ref) { return !ref || ref == item; }),
               list.end());
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}
AudioSystem::~AudioSystem() = default;

bool AudioSystem::OpenDevice() {
    // An open device is kept, so repeated calls are harmless; after a failure the next call tries
    // again.
    if (device_) return true;
    std::string error;
    device_ = AudioDevice::OpenDefault(error);
    if (!device_) {
        Log::Warning("audio: " + error + "; sound stays off (headless)");
        return false;
    }
    Log::Info("audio: playing through the default output device");
    return true;
}

void AudioSystem::CloseDevice() { device_.reset(); }

void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

AudioListener* AudioSystem::Listener() const {
    // Searched from the back because the listener enabled last wins; when it leaves, the one
    // before it takes over.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* listener = it->Get()) return listener;
    return nullptr;
}

// Returns a separate list, so callers can loop over it while sources join or leave.
std::vector<AudioSource*> AudioSystem::Sources() const {
    std::vector<AudioSource*> live;
    for (const Ref<AudioSource>& ref : sources_)
        if (AudioSource* source = ref.Get()) live.push_back(source);
    return live;
}

size_t AudioSystem::SoundingVoiceCount() const {
    size_t count = 0;
    for (AudioSource* source : Sources())
        if (!source->IsPaused()) count += source->Voices().size();
    return count;
}

void AudioSystem::Add(AudioSource* source) { AddUnique(sources_, source); }
void AudioSystem::Remove(AudioSource* source) { RemoveItem(sources_, source); }
void AudioSystem::Add(AudioListener* listener) {
    // Removing first moves a listener that is already known to the end, making it the current one;
    // AddUnique would leave it in its old place.
    RemoveItem(listeners_, listener);
    listeners_.emplace_back(listener);
}
void AudioSystem::Remove(AudioListener* listener) { RemoveItem(listeners_, listener); }

void AudioSystem::EndOfFrame() {
    // Unscaled time keeps sound running at normal speed when the game is slowed or paused through
    // the time scale.
    float dt = engine_.GetClock().unscaledDeltaTime;
    for (AudioSource* source : Sources()) source->Advance(dt);
    // Comes after the advance so that voices which ended this frame are already missing from the
    // list, which is what stops them on the device.
    if (device_) SyncDevice();
}

void AudioSystem::ApplicationQuit() { CloseDevice(); }

void AudioSystem::SyncDevice() {
    std::vector<DeviceVoice> voices;
    AudioListener* listener = Listener();
    Vec3 listenerPosition{0.0f};
    Quat toListener = math::kIdentity;
    if (listener) {
        listenerPosition = listener->GetNode()->Position();
        // The inverse rotation turns a world-space offset into one seen from the listener.
        toListener = glm::inverse(listener->GetNode()->Rotation());
    }
    for (AudioSource* source : Sources()) {
        float gain = source->EffectiveVolume();
        // Stays zero for flat sources and when there is no listener, meaning no direction at all.
        Vec3 direction{0.0f};
        float blend = std::clamp(source->spatialBlend, 0.0f, 1.0f);
        if (listener && blend > 0.0f) {
            Vec3 local = toListener * (source->GetNode()->Position() - listenerPosition);
            Vec3 unit = math::SafeNormalize(local);
            // A source 2 units straight ahead at blend 0.5 gives (0, 0, -0.5). The distance itself
            // is lost here; it is already part of the gain.
            direction = Vec3{unit.x, unit.y, -unit.z} * blend;  // engine +z ahead is OpenAL -z
        }
        for (const AudioVoice& voice : source->Voices()) {
            const AudioClip* clip = voice.clip.Get();
            if (!clip) continue;
            // Paused voices are sent with their flag set, since leaving them out would stop them.
            voices.push_back({voice.id, clip, clip->InstanceId(), static_cast<float>(voice.time),
                              gain * voice.volumeScale, source->pitch, voice.loop, source->IsPaused(), direction});
        }
    }
    device_->Update(voices);
}

}  // namespace engine
