// SDL_mixer playback of the game's sound files, with the engine's silent back end
// standing in when there is no audio device.
#include "platform/desktop/SdlAudioBackend.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace Platform {
namespace {

// About 23 ms at 44.1 kHz: short enough for a click to land with the tap.
constexpr int DEVICE_BUFFER_FRAMES = 1024;

// The start time is captured by value, so the returned function stays valid after this call ends.
SdlAudioBackend::RealTimeSource SteadyClockSince(std::chrono::steady_clock::time_point start) {
    return [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

}  // namespace

void SdlAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Engine::IResourceReader> reader)
    : SdlAudioBackend(std::move(reader), SteadyClockSince(std::chrono::steady_clock::now())) {}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Engine::IResourceReader> reader,
                                 RealTimeSource realTime)
    : reader(std::move(reader)), realTime(std::move(realTime)) {
    // Either the device is open or the silent back end exists. The other methods rely on this when
    // they use silent without a null check, so nothing may clear deviceOpen while calls can still
    // come in.
    if (OpenDevice()) return;
    CatchUpSilentClock();
    silent = std::make_unique<Engine::SilentAudioBackend>(silentClock);
}

SdlAudioBackend::~SdlAudioBackend() {
    CloseDevice();
}

int SdlAudioBackend::ToMixVolume(float volume) {
    // Maps 0..1 onto the mixer's 0..128: 0.5 gives 64, and 2.0 is held to 128.
    if (!(volume > 0.f)) return 0;  // also catches NaN
    return static_cast<int>(std::lround(std::min(volume, 1.f) * MIX_MAX_VOLUME));
}

bool SdlAudioBackend::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Engine::Log::Warning("AUDIO: no audio device ({}); the game runs silent", SDL_GetError());
        return false;
    }
    // Kept apart from deviceOpen because the subsystem can be up without an open mixer;
    // CloseDevice undoes just the steps that succeeded.
    audioStarted = true;
    if (Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16SYS, CHANNELS, DEVICE_BUFFER_FRAMES) != 0) {
        Engine::Log::Warning("AUDIO: no audio device ({}); the game runs silent", Mix_GetError());
        // The subsystem stays up until the back end closes: quitting it now waits for SDL's
        // device-watching thread, which sleeps in 100 ms steps, and would hold the first frame.
        return false;
    }
    deviceOpen = true;
    // One slot per mixer channel, holding the id last started there. The size is what the mixer
    // really allocated, not what was asked for.
    channelPlaybacks.assign(static_cast<std::size_t>(Mix_AllocateChannels(FIRST_CHANNELS)),
                            NO_PLAYBACK);
    return true;
}

// Loads a sound on first use and keeps it. The name is tried with .wav added, then as it stands. A
// failed path is remembered, so it is neither read nor reported again. The returned chunk stays
// owned by sounds and lives until CloseDevice.
Mix_Chunk* SdlAudioBackend::FindSound(const std::string& path) {
    if (auto it = sounds.find(path); it != sounds.end()) return it->second.get();
    if (reportedPaths.contains(path)) return nullptr;
    std::optional<std::string> bytes = reader ? reader->Read(path + ".wav") : std::nullopt;
    if (!bytes && reader) bytes = reader->Read(path);
    if (!bytes || bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Engine::Log::Warning(
            "AUDIO: sound file '{}.wav' is missing from the resources; clip '{}' stays "
            "silent",
            path, path);
        reportedPaths.insert(path);
        return nullptr;
    }
    // The mixer decodes and converts the file to the device's format into its own buffer.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes the mixer close the stream itself, also on failure. The stream reads straight
    // from bytes, which must therefore outlive this call.
    Chunk chunk(stream ? Mix_LoadWAV_RW(stream, 1) : nullptr);
    if (!chunk) {
        Engine::Log::Warning(
            "AUDIO: sound file '{}.wav' cannot be read ({}); clip '{}' stays silent", path,
            Mix_GetError(), path);
        reportedPaths.insert(path);
        return nullptr;
    }
    return sounds.emplace(path, std::move(chunk)).first->second.get();
}

void SdlAudioBackend::CloseDevice() {
    if (deviceOpen) {
        // The order matters: channels stop before the chunks they play are freed, and the chunks
        // go before the mixer that loaded them closes. Clearing the flags makes a second call do
        // nothing.
        Mix_HaltChannel(-1);
        sounds.clear();
        Mix_CloseAudio();
        deviceOpen = false;
    }
    if (audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
    }
}

Engine::AudioPlaybackId SdlAudioBackend::Play(const Engine::AudioClip& clip, float volume,
                                              bool loop) {
    if (!deviceOpen) {
        // Time is brought up to date first, so the silent playback starts now and not at the
        // moment of the last call.
        CatchUpSilentClock();
        return silent->Play(clip, volume, loop);
    }
    Mix_Chunk* sound = FindSound(clip.path);
    if (!sound) return NO_PLAYBACK;
    const std::optional<int> channel = FindFreeChannel();
    if (!channel) {
        Engine::Log::Warning("AUDIO: all {} mixer channels are playing; '{}' is not played",
                             channelPlaybacks.size(), clip.path);
        return NO_PLAYBACK;
    }
    // The volume goes first, so the sound never starts at the channel's old level.
    Mix_Volume(*channel, ToMixVolume(volume));
    // A loop count of -1 repeats until stopped; 0 plays the sound once.
    if (Mix_PlayChannel(*channel, sound, loop ? -1 : 0) < 0) {
        Engine::Log::Warning("AUDIO: cannot play '{}' ({}); it stays silent", clip.path,
                             Mix_GetError());
        return NO_PLAYBACK;
    }
    const Engine::AudioPlaybackId id = nextId++;
    // NO_PLAYBACK is stepped over when the counter reaches it, because it means failure to the
    // caller and an unused slot in channelPlaybacks.
    if (nextId == NO_PLAYBACK) ++nextId;
    // Overwriting the slot retires the id of the sound that ended here, so a late Stop or
    // SetVolume with that id cannot touch the new one.
    channelPlaybacks[static_cast<std::size_t>(*channel)] = id;
    return id;
}

void SdlAudioBackend::Stop(Engine::AudioPlaybackId id) {
    if (!deviceOpen) {
        silent->Stop(id);
        return;
    }
    if (const std::optional<int> channel = ChannelOf(id)) {
        Mix_HaltChannel(*channel);
        channelPlaybacks[static_cast<std::size_t>(*channel)] = NO_PLAYBACK;
    }
}

void SdlAudioBackend::SetVolume(Engine::AudioPlaybackId id, float volume) {
    if (!deviceOpen) {
        silent->SetVolume(id, volume);
        return;
    }
    // A sound that ended by itself leaves its id in the slot until the channel is reused, so
    // finding the slot does not prove that it still plays.
    if (const std::optional<int> channel = ChannelOf(id); channel && Mix_Playing(*channel))
        Mix_Volume(*channel, ToMixVolume(volume));
}

bool SdlAudioBackend::IsPlaying(Engine::AudioPlaybackId id) const {
    if (!deviceOpen) {
        CatchUpSilentClock();
        return silent->IsPlaying(id);
    }
    const std::optional<int> channel = ChannelOf(id);
    return channel && Mix_Playing(*channel) != 0;
}

std::optional<int> SdlAudioBackend::FindFreeChannel() {
    // Only the mixer's thread ends a channel, never starts one, so a free channel found
    // here stays free until we play on it.
    const int count = static_cast<int>(channelPlaybacks.size());
    for (int channel = 0; channel < count; ++channel)
        if (!Mix_Playing(channel)) return channel;
    if (count >= MAX_CHANNELS) return std::nullopt;
    // Grows by doubling up to MAX_CHANNELS, and only when every channel is busy. Going from 16 to
    // 32 returns 16, the first of the new channels. If the mixer grants no more than before, the
    // caller is told there is none.
    const int grown =
        Mix_AllocateChannels(std::min(std::max(count * 2, FIRST_CHANNELS), MAX_CHANNELS));
    if (grown <= count) return std::nullopt;
    channelPlaybacks.resize(static_cast<std::size_t>(grown), NO_PLAYBACK);
    return count;
}

std::optional<int> SdlAudioBackend::ChannelOf(Engine::AudioPlaybackId id) const {
    // Unused slots hold NO_PLAYBACK, so searching for it would return a channel that belongs to
    // nobody.
    if (id == NO_PLAYBACK) return std::nullopt;
    auto it = std::find(channelPlaybacks.begin(), channelPlaybacks.end(), id);
    if (it == channelPlaybacks.end()) return std::nullopt;
    return static_cast<int>(it - channelPlaybacks.begin());
}

void SdlAudioBackend::CatchUpSilentClock() const {
    // The silent clock moves only when asked, by the whole gap at once: at 5.0 s real time and 3.5
    // s on the clock, one frame of 1.5 s is added. It is never turned back.
    const double behind = realTime() - silentClock.GetRealtimeSinceStartup();
    if (behind > 0.0) silentClock.BeginFrame(static_cast<float>(behind));
}

}  // namespace Platform
