// The desktop's audio: SDL_mixer playing clips on mixer channels, each loaded from the
// sound file at its path among the resources ("Sounds/Click" from "Sounds/Click.wav")
// through a resource reader, on its first play, and kept. Without an audio device (a
// machine with no sound card, CI) it logs one line and keeps time like the engine's silent
// back end, so the game runs the same, only silent. Main thread only; at most one per
// process, since SDL_mixer's device and channels are process-wide.
//
//     options.audioBackend = std::make_unique<SdlAudioBackend>(
//         std::make_unique<FileResourceReader>(resourceRoots));
#pragma once

#include "engine/Clock.h"
#include "engine/IAudioBackend.h"
#include "engine/IResourceReader.h"
#include "engine/SilentAudioBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace Platform {

class SdlAudioBackend final : public Engine::IAudioBackend {
public:
    // Seconds of real time from some fixed start; the silent mode's playbacks run on it.
    using RealTimeSource = std::function<double()>;

    // Mixer channels opened at first; more are added, up to MAX_CHANNELS, when all play.
    static constexpr int FIRST_CHANNELS = 16;
    static constexpr int MAX_CHANNELS = 64;

    // The device's format: 44.1 kHz stereo.
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;

    // Starts SDL's audio (SDL_INIT_AUDIO, counted, so a host may start it too) and opens
    // the default device; sound files are read through `reader`. Without a device, logs
    // "AUDIO: no audio device (<SDL's reason>); the game runs silent" and runs silent.
    // Never throws for want of a device.
    explicit SdlAudioBackend(std::unique_ptr<Engine::IResourceReader> reader);
    // The same, with the silent mode's clock given (tests step it by hand).
    SdlAudioBackend(std::unique_ptr<Engine::IResourceReader> reader, RealTimeSource realTime);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Whether an audio device is open (false: the silent mode).
    bool HasDevice() const { return deviceOpen; }

    // With a device: plays the clip's sound on a free channel at `volume` (clamped to 0..1;
    // 0..128 for the mixer), looping when asked. A clip whose file is missing or not a
    // sound SDL_mixer reads is logged once and answers NO_PLAYBACK (silence), as does a
    // full mixer. Silent: the playback lasts the clip's length of real time.
    Engine::AudioPlaybackId Play(const Engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(Engine::AudioPlaybackId id) override;
    void SetVolume(Engine::AudioPlaybackId id, float volume) override;
    // With a device, whether the channel the playback started on still plays it: once it
    // ends, or its channel is reused, the id reads as not playing.
    bool IsPlaying(Engine::AudioPlaybackId id) const override;

    // Mixer volume (0..128) for a volume from 0 to 1; out of range or not a number clamps.
    static int ToMixVolume(float volume);

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    bool OpenDevice();
    // The clip's sound in the device's format, loaded on first use; null when it cannot be
    // had (logged once).
    Mix_Chunk* FindSound(const std::string& path);
    void CloseDevice();
    std::optional<int> FindFreeChannel();
    std::optional<int> ChannelOf(Engine::AudioPlaybackId id) const;
    // Brings the silent mode's clock up to the real time.
    void CatchUpSilentClock() const;

    bool audioStarted = false;
    bool deviceOpen = false;
    std::unique_ptr<Engine::IResourceReader> reader;
    std::map<std::string, Chunk, std::less<>> sounds;
    std::set<std::string, std::less<>> reportedPaths;
    // The playback last started on each mixer channel; NO_PLAYBACK when stopped.
    std::vector<Engine::AudioPlaybackId> channelPlaybacks;
    Engine::AudioPlaybackId nextId = 1;

    RealTimeSource realTime;
    mutable Engine::Clock silentClock;
    std::unique_ptr<Engine::SilentAudioBackend> silent;
};

}  // namespace Platform
