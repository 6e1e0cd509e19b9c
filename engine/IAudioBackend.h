// Where sounds are played: the narrow interface each platform's audio (SDL_mixer on the
// desktop and the phone, a silent tracker headless) implements. Audio sources reach it
// through World::GetAudio(). Main thread only.
#pragma once

#include "engine/AudioClip.h"

#include <cstdint>

namespace Engine {

// Names one playback started by IAudioBackend::Play.
using AudioPlaybackId = std::uint32_t;

class IAudioBackend {
public:
    // Never the id of a playback.
    static constexpr AudioPlaybackId NO_PLAYBACK = 0;

    virtual ~IAudioBackend() = default;

    // Starts `clip` from its beginning at `volume` (0 to 1), once, or over and over until
    // stopped when `loop` is set. Answers the new playback's id, or NO_PLAYBACK when the
    // clip cannot be played (the back end logs why). Never throws.
    virtual AudioPlaybackId Play(const AudioClip& clip, float volume, bool loop) = 0;
    // Ends the playback now. An id that is unknown or has ended already is ignored.
    virtual void Stop(AudioPlaybackId id) = 0;
    // Changes the volume (0 to 1) of a playback, at once. Unknown or ended ids are ignored.
    virtual void SetVolume(AudioPlaybackId id, float volume) = 0;
    // True from Play until the playback is stopped or, when it does not loop, its clip has
    // played to the end. False for NO_PLAYBACK and unknown ids.
    virtual bool IsPlaying(AudioPlaybackId id) const = 0;
};

}  // namespace Engine
