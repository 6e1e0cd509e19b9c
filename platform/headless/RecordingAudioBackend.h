// An audio back end for headless runs and tests: plays nothing, keeps every playback with
// its clip, volume and loop flag, and lets the test end a playback as if its clip had
// played out. Main thread only.
#pragma once

#include "engine/IAudioBackend.h"

#include <string>
#include <vector>

namespace Platform {

class RecordingAudioBackend final : public Engine::IAudioBackend {
public:
    struct Playback {
        Engine::AudioPlaybackId id;
        std::string clipPath;
        float volume;
        bool loop;
        bool playing;
    };

    Engine::AudioPlaybackId Play(const Engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(Engine::AudioPlaybackId id) override;
    void SetVolume(Engine::AudioPlaybackId id, float volume) override;
    bool IsPlaying(Engine::AudioPlaybackId id) const override;

    // Ends a playback as its clip running out would; unknown ids are ignored.
    void Finish(Engine::AudioPlaybackId id);
    // Every playback ever started, in order, with its latest volume.
    const std::vector<Playback>& GetPlaybacks() const { return playbacks; }
    // The playback with this id, or nullptr.
    const Playback* Find(Engine::AudioPlaybackId id) const;
    // Number of playbacks still playing.
    int CountPlaying() const;

private:
    Playback* FindMutable(Engine::AudioPlaybackId id);

    std::vector<Playback> playbacks;
};

}  // namespace Platform
