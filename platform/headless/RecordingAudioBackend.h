// An audio back end for headless runs and tests: plays nothing, keeps every playback with
// its clip, volume and loop flag, and lets the test end a playback as if its clip had
// played out. Main thread only.
#pragma once

#include "engine/IAudioBackend.h"

#include <string>
#include <vector>

namespace Engine {

class RecordingAudioBackend final : public IAudioBackend {
public:
    struct Playback {
        AudioPlaybackId id;
        std::string clipPath;
        float volume;
        bool loop;
        bool playing;
    };

    AudioPlaybackId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(AudioPlaybackId id) override;
    void SetVolume(AudioPlaybackId id, float volume) override;
    bool IsPlaying(AudioPlaybackId id) const override;

    // Ends a playback as its clip running out would; unknown ids are ignored.
    void Finish(AudioPlaybackId id);
    // Every playback ever started, in order, with its latest volume.
    const std::vector<Playback>& GetPlaybacks() const { return playbacks; }
    // The playback with this id, or nullptr.
    const Playback* Find(AudioPlaybackId id) const;
    // Number of playbacks still playing.
    int CountPlaying() const;

private:
    Playback* FindMutable(AudioPlaybackId id);

    std::vector<Playback> playbacks;
};

}  // namespace Engine
