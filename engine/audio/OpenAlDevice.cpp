// The audio device on OpenAL Soft. Distance attenuation is computed by the engine (the same in
// headless mode); OpenAL only places each voice around the listener.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {

constexpr size_t kMaxSources = 64;

// Each Update receives the full set of voices for the frame, and a voice missing from it loses its
// source. Sources are pooled in freeSources_ for reuse, while buffers stay cached until the device
// is destroyed.
class OpenAlDevice : public AudioDevice {
public:
    OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alDistanceModel(AL_NONE);
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    }

    ~OpenAlDevice() override {
        // Playing sources join the free ones so one loop releases them all. Buffers are detached
        // before deletion because OpenAL refuses to delete a buffer still attached to a source,
        // and the context goes last because the al calls need it current.
        for (auto& [voice, source] : playing_) freeSources_.push_back(source);
        for (ALuint source : freeSources_) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    void Update(const std::vector<DeviceVoice>& voices) override {
        ++frame_;
        for (const DeviceVoice& voice : voices) {
            ALuint source = SourceFor(voice);
            if (!source) continue;
            alSourcef(source, AL_GAIN, std::max(0.0f, voice.gain));
            alSourcef(source, AL_PITCH, std::clamp(voice.pitch, 0.01f, 3.0f));
            alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
            alSource3f(source, AL_POSITION, voice.direction.x, voice.direction.y, voice.direction.z);
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // OpenAL accepts no pitch of zero, so such a voice is paused and the clamp above
            // merely keeps the value legal. A source that has run to its end is in neither state
            // tested below and is not restarted.
            bool hold = voice.paused || voice.pitch <= 0.0f;
            if (hold && state == AL_PLAYING) alSourcePause(source);
            if (!hold && state == AL_PAUSED) alSourcePlay(source);
            seen_[voice.id] = frame_;
        }
        for (auto it = playing_.begin(); it != playing_.end();) {
            // A voice stamped in frame 7 but absent in frame 8 still carries 7 here, so its source
            // is stopped and pooled.
            if (seen_[it->first] == frame_) {
                ++it;
                continue;
            }
            alSourceStop(it->second);
            alSourcei(it->second, AL_BUFFER, 0);
            freeSources_.push_back(it->second);
            // The stamp goes first because its key is read through the iterator that the next line
            // invalidates.
            seen_.erase(it->first);
            it = playing_.erase(it);
        }
    }

private:
    struct Buffer {
        ALuint id;
    };

    ALuint BufferFor(const DeviceVoice& voice) {
        // Samples are uploaded once per clip key, so voices sharing a clip share its buffer.
        auto it = buffers_.find(voice.clipKey);
        if (it != buffers_.end()) return it->second.id;
        ALuint id = 0;
        alGenBuffers(1, &id);
        const auto& samples = voice.clip->Samples();
        alBufferData(id, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                     AudioClip::kSampleRate);
        buffers_[voice.clipKey] = {id};
        return id;
    }

    ALuint SourceFor(const DeviceVoice& voice) {
        auto it = playing_.find(voice.id);
        if (it != playing_.end()) return it->second;
        // Returning 0 makes Update skip the voice without recording it, so it is tried again in
        // each later frame that lists it.
        if (!voice.clip || voice.clip->SampleCount() == 0) return 0;
        ALuint source = 0;
        // With no free source left, playing_ holds every source created so far, so its size is
        // enough to enforce the limit of 64.
        if (!freeSources_.empty()) {
            source = freeSources_.back();
            freeSources_.pop_back();
        } else if (playing_.size() < kMaxSources) {
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) return 0;
            // Set once per source, since it survives reuse: positions are then directions from the
            // listener.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        } else {
            return 0;  // too many voices at once: this one stays silent
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(voice)));
        // The offset needs the buffer attached first, and setting it before play makes a voice
        // that had to wait for a source begin at its given time.
        alSourcef(source, AL_SEC_OFFSET, voice.time);
        alSourcePlay(source);
        playing_[voice.id] = source;
        return source;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    uint64_t frame_ = 0;
    std::unordered_map<uint64_t, ALuint> playing_;  // voice id -> source
    std::unordered_map<uint64_t, uint64_t> seen_;   // voice id -> frame last seen
    std::vector<ALuint> freeSources_;
    std::unordered_map<uint64_t, Buffer> buffers_;  // clip instance id -> buffer
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio output device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure closes what was opened before it; on success the device object takes over both
    // handles.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device opened but gave no playback context";
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>(device, context);
}

}  // namespace engine
