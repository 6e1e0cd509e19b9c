// The audio back end of a world given none: it plays nothing but keeps each playback
// "playing" for its clip's length of real time (or until stopped, when it loops), so game
// logic that asks whether a sound still plays behaves as with sound. Main thread only.
#pragma once

#include "engine/IAudioBackend.h"

#include <vector>

namespace Engine {

class Clock;

class SilentAudioBackend final : public IAudioBackend {
public:
    // `clock` gives the real time the playbacks run on; it must outlive this back end.
    explicit SilentAudioBackend(const Clock& clock) : clock(clock) {}

    // A clip whose length is negative or not a number is logged and plays for no time.
    AudioPlaybackId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(AudioPlaybackId id) override;
    void SetVolume(AudioPlaybackId id, float volume) override;
    bool IsPlaying(AudioPlaybackId id) const override;

private:
    struct Playback {
        AudioPlaybackId id;
        double endTime;  // real time since start-up; ignored when looping
        bool loop;
    };

    bool IsRunning(const Playback& p) const;
    const Playback* FindPlayback(AudioPlaybackId id) const;

    const Clock& clock;
    std::vector<Playback> playbacks;
    AudioPlaybackId nextId = 1;
};

}  // namespace Engine
