#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class AudioDevice;
class AudioListener;
class AudioSource;
class Engine;

// The audio of one engine: its sources and listener, advanced at the end of every frame. Without
// a device (the default, tests and --headless) it keeps the whole observable state and plays
// nothing; OpenDevice sends the same voices to the sound card through OpenAL.
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // Opens the default output device. False (with a log line) when none opens: playback stays
    // headless.
    bool OpenDevice();
    void CloseDevice();
    bool HasDevice() const { return device_ != nullptr; }

    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    AudioListener* Listener() const;
    std::vector<AudioSource*> Sources() const;
    size_t SoundingVoiceCount() const;        // voices of every source
    uint64_t VoicesStarted() const { return voicesStarted_; }  // since the engine started

    void EndOfFrame() override;
    void ApplicationQuit() override;

    // Membership, kept by the components.
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void Add(AudioListener* listener);
    void Remove(AudioListener* listener);
    uint64_t NextVoiceId() {
        ++voicesStarted_;
        return nextVoiceId_++;
    }

private:
    void SyncDevice();

    Engine& engine_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::unique_ptr<AudioDevice> device_;
    float masterVolume_ = 1.0f;
    uint64_t nextVoiceId_ = 1;
    uint64_t voicesStarted_ = 0;
};

}  // namespace engine
