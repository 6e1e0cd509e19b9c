// The desktop's audio: SDL_mixer playing the game's sounds, synthesised at start-up by
// ClipSynth, on mixer channels. Without an audio device (a machine with no sound card,
// CI) it logs one line and keeps time like the engine's silent back end, so the game runs
// the same, only silent. Main thread only; at most one per process, since SDL_mixer's
// device and channels are process-wide.
//
//     SdlAudioBackend::RegisterClips(world.GetResources());  // before the game's clips
//     options.audioBackend = std::make_unique<SdlAudioBackend>();
#pragma once

#include "engine/Clock.h"
#include "engine/IAudioBackend.h"
#include "engine/Resources.h"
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

namespace Engine {

class SdlAudioBackend final : public IAudioBackend {
public:
    // Seconds of real time from some fixed start; the silent mode's playbacks run on it.
    using RealTimeSource = std::function<double()>;

    // Mixer channels opened at first; more are added, up to MAX_CHANNELS, when all play.
    static constexpr int FIRST_CHANNELS = 16;
    static constexpr int MAX_CHANNELS = 64;

    // Starts SDL's audio (SDL_INIT_AUDIO, counted, so a host may start it too), opens the
    // default device at 44.1 kHz stereo and makes the game's four sounds. Without a
    // device, logs "AUDIO: no audio device (<SDL's reason>); the game runs silent" and
    // runs silent. Never throws for want of a device.
    SdlAudioBackend();
    // The same, with the silent mode's clock given (tests step it by hand).
    explicit SdlAudioBackend(RealTimeSource realTime);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Registers the game's four clips ("Sounds/Music", "Sounds/Lift",
    // "Sounds/CoinCollected", "Sounds/Click") with the lengths of their synthesised
    // sounds, replacing what is registered there. Call it before the game registers its
    // own clips, which then keeps these. Needs no device.
    static void RegisterClips(Resources& resources);

    // Whether an audio device is open (false: the silent mode).
    bool HasDevice() const { return deviceOpen; }

    // With a device: plays the synthesised sound for the clip's path on a free channel at
    // `volume` (clamped to 0..1; 0..128 for the mixer), looping when asked. A path with no
    // synthesised sound is logged once and answers NO_PLAYBACK, as does a full mixer.
    // Silent: the playback lasts the clip's length of real time.
    AudioPlaybackId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(AudioPlaybackId id) override;
    void SetVolume(AudioPlaybackId id, float volume) override;
    // With a device, whether the channel the playback started on still plays it: once it
    // ends, or its channel is reused, the id reads as not playing.
    bool IsPlaying(AudioPlaybackId id) const override;

    // Mixer volume (0..128) for a volume from 0 to 1; out of range or not a number clamps.
    static int ToMixVolume(float volume);

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    // A sound converted to the device's format, and the mixer's chunk over it.
    struct Sound {
        std::vector<std::uint8_t> data;
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    };

    bool OpenDevice();
    void LoadSounds();
    void CloseDevice();
    std::optional<int> FindFreeChannel();
    std::optional<int> ChannelOf(AudioPlaybackId id) const;
    // Brings the silent mode's clock up to the real time.
    void CatchUpSilentClock() const;

    bool audioStarted = false;
    bool deviceOpen = false;
    std::map<std::string, Sound, std::less<>> sounds;
    std::set<std::string, std::less<>> reportedPaths;
    // The playback last started on each mixer channel; NO_PLAYBACK when stopped.
    std::vector<AudioPlaybackId> channelPlaybacks;
    AudioPlaybackId nextId = 1;

    RealTimeSource realTime;
    mutable Clock silentClock;
    std::unique_ptr<SilentAudioBackend> silent;
};

}  // namespace Engine
