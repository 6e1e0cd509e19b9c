// SDL_mixer playback of the synthesised sounds, with the engine's silent back end
// standing in when there is no audio device.
#include "platform/desktop/SdlAudioBackend.h"

#include "engine/Log.h"
#include "platform/desktop/ClipSynth.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace Engine {
namespace {

// About 23 ms at 44.1 kHz: short enough for a click to land with the tap.
constexpr int DEVICE_BUFFER_FRAMES = 1024;

SdlAudioBackend::RealTimeSource SteadyClockSince(std::chrono::steady_clock::time_point start) {
    return [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

}  // namespace

void SdlAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

SdlAudioBackend::SdlAudioBackend()
    : SdlAudioBackend(SteadyClockSince(std::chrono::steady_clock::now())) {}

SdlAudioBackend::SdlAudioBackend(RealTimeSource realTime) : realTime(std::move(realTime)) {
    if (OpenDevice()) {
        LoadSounds();
        return;
    }
    CatchUpSilentClock();
    silent = std::make_unique<SilentAudioBackend>(silentClock);
}

SdlAudioBackend::~SdlAudioBackend() {
    CloseDevice();
}

void SdlAudioBackend::RegisterClips(Resources& resources) {
    for (ClipSynth::Sound sound : ClipSynth::SOUNDS)
        resources.RegisterClip(
            AudioClip{std::string(ClipSynth::ClipPath(sound)), ClipSynth::GetSeconds(sound)});
}

int SdlAudioBackend::ToMixVolume(float volume) {
    if (!(volume > 0.f)) return 0;  // also catches NaN
    return static_cast<int>(std::lround(std::min(volume, 1.f) * MIX_MAX_VOLUME));
}

bool SdlAudioBackend::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("AUDIO: no audio device ({}); the game runs silent", SDL_GetError());
        return false;
    }
    audioStarted = true;
    if (Mix_OpenAudio(ClipSynth::SAMPLE_RATE, AUDIO_S16SYS, ClipSynth::CHANNELS,
                      DEVICE_BUFFER_FRAMES) != 0) {
        Log::Warning("AUDIO: no audio device ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
        return false;
    }
    deviceOpen = true;
    channelPlaybacks.assign(static_cast<std::size_t>(Mix_AllocateChannels(FIRST_CHANNELS)),
                            NO_PLAYBACK);
    return true;
}

void SdlAudioBackend::LoadSounds() {
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (ClipSynth::Sound which : ClipSynth::SOUNDS) {
        const std::string path(ClipSynth::ClipPath(which));
        const ClipSynth::Pcm pcm = ClipSynth::Render(which);
        // The device may have settled on another rate or channel count than asked for.
        SDL_AudioCVT convert;
        if (SDL_BuildAudioCVT(&convert, AUDIO_S16SYS, ClipSynth::CHANNELS, ClipSynth::SAMPLE_RATE,
                              format, static_cast<Uint8>(channels), rate) < 0) {
            Log::Warning("AUDIO: cannot convert '{}' for the audio device ({}); it stays silent",
                         path, SDL_GetError());
            reportedPaths.insert(path);
            continue;
        }
        Sound sound;
        convert.len = static_cast<int>(pcm.samples.size() * sizeof(std::int16_t));
        sound.data.resize(static_cast<std::size_t>(convert.len) *
                          static_cast<std::size_t>(convert.len_mult));
        std::memcpy(sound.data.data(), pcm.samples.data(), static_cast<std::size_t>(convert.len));
        convert.buf = sound.data.data();
        if (convert.needed && SDL_ConvertAudio(&convert) != 0) {
            Log::Warning("AUDIO: cannot convert '{}' for the audio device ({}); it stays silent",
                         path, SDL_GetError());
            reportedPaths.insert(path);
            continue;
        }
        sound.data.resize(static_cast<std::size_t>(convert.needed ? convert.len_cvt : convert.len));
        // The chunk reads our buffer in place; the buffer lives as long as the chunk.
        sound.chunk.reset(
            Mix_QuickLoad_RAW(sound.data.data(), static_cast<Uint32>(sound.data.size())));
        if (!sound.chunk) {
            Log::Warning("AUDIO: cannot load '{}' into the mixer ({}); it stays silent", path,
                         Mix_GetError());
            reportedPaths.insert(path);
            continue;
        }
        sounds.emplace(path, std::move(sound));
    }
}

void SdlAudioBackend::CloseDevice() {
    if (deviceOpen) {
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

AudioPlaybackId SdlAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    if (!deviceOpen) {
        CatchUpSilentClock();
        return silent->Play(clip, volume, loop);
    }
    auto sound = sounds.find(clip.path);
    if (sound == sounds.end()) {
        if (reportedPaths.insert(clip.path).second)
            Log::Warning(
                "AUDIO: no sound for clip '{}': the desktop makes only the game's own sounds; "
                "it stays silent",
                clip.path);
        return NO_PLAYBACK;
    }
    const std::optional<int> channel = FindFreeChannel();
    if (!channel) {
        Log::Warning("AUDIO: all {} mixer channels are playing; '{}' is not played",
                     channelPlaybacks.size(), clip.path);
        return NO_PLAYBACK;
    }
    // The volume goes first, so the sound never starts at the channel's old level.
    Mix_Volume(*channel, ToMixVolume(volume));
    if (Mix_PlayChannel(*channel, sound->second.chunk.get(), loop ? -1 : 0) < 0) {
        Log::Warning("AUDIO: cannot play '{}' ({}); it stays silent", clip.path, Mix_GetError());
        return NO_PLAYBACK;
    }
    const AudioPlaybackId id = nextId++;
    if (nextId == NO_PLAYBACK) ++nextId;
    channelPlaybacks[static_cast<std::size_t>(*channel)] = id;
    return id;
}

void SdlAudioBackend::Stop(AudioPlaybackId id) {
    if (!deviceOpen) {
        silent->Stop(id);
        return;
    }
    if (const std::optional<int> channel = ChannelOf(id)) {
        Mix_HaltChannel(*channel);
        channelPlaybacks[static_cast<std::size_t>(*channel)] = NO_PLAYBACK;
    }
}

void SdlAudioBackend::SetVolume(AudioPlaybackId id, float volume) {
    if (!deviceOpen) {
        silent->SetVolume(id, volume);
        return;
    }
    if (const std::optional<int> channel = ChannelOf(id); channel && Mix_Playing(*channel))
        Mix_Volume(*channel, ToMixVolume(volume));
}

bool SdlAudioBackend::IsPlaying(AudioPlaybackId id) const {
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
    const int grown =
        Mix_AllocateChannels(std::min(std::max(count * 2, FIRST_CHANNELS), MAX_CHANNELS));
    if (grown <= count) return std::nullopt;
    channelPlaybacks.resize(static_cast<std::size_t>(grown), NO_PLAYBACK);
    return count;
}

std::optional<int> SdlAudioBackend::ChannelOf(AudioPlaybackId id) const {
    if (id == NO_PLAYBACK) return std::nullopt;
    auto it = std::find(channelPlaybacks.begin(), channelPlaybacks.end(), id);
    if (it == channelPlaybacks.end()) return std::nullopt;
    return static_cast<int>(it - channelPlaybacks.begin());
}

void SdlAudioBackend::CatchUpSilentClock() const {
    const double behind = realTime() - silentClock.GetRealtimeSinceStartup();
    if (behind > 0.0) silentClock.BeginFrame(static_cast<float>(behind));
}

}  // namespace Engine
