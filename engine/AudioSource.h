// A sound emitter on a scene object: its clip, volume, loop and mute settings, and the
// playbacks it started on the world's audio back end (World::GetAudio()). Destroying the
// source stops what it plays. Main thread only.
#pragma once

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/IAudioBackend.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

class AudioSource final : public Component {
public:
    // --- clip
    // The clip Play starts, or nullptr when the source has none.
    const AudioClip* GetClip() const { return clip ? &*clip : nullptr; }
    void SetClip(AudioClip newClip) { clip = std::move(newClip); }
    // Takes the clip registered under `path` in the world's resources. An unknown path is
    // logged and leaves the source without a clip; the answer says whether it was found.
    bool SetClip(std::string_view path);
    void ClearClip() { clip.reset(); }

    // --- settings
    // 0 to 1; a value outside is clamped, one that is not a number is logged and ignored.
    // Applies at once to what the source plays.
    float GetVolume() const { return volume; }
    void SetVolume(float newVolume);
    // Whether Play repeats the clip until stopped; takes effect at the next Play.
    bool IsLooping() const { return loop; }
    void SetLoop(bool on) { loop = on; }
    // A muted source goes on playing, silently; unmuting makes it heard again at once.
    bool IsMuted() const { return mute; }
    void SetMute(bool on);

    // --- playback
    // Starts the clip from its beginning, replacing what Play started before (one-shots go
    // on). A source without a clip, or on an inactive object, logs why and plays nothing.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // True while the clip started by Play still plays (one-shots are not counted).
    bool IsPlaying() const;
    // Plays `oneShotClip` once at the source's volume times `volumeScale` (clamped to 0..1
    // overall), beside whatever else the source plays. A scale that is not finite, or an
    // inactive object, is logged and nothing plays.
    void PlayOneShot(const AudioClip& oneShotClip, float volumeScale = 1.f);
    // The same for the clip registered under `path`; an unknown path is logged.
    void PlayOneShot(std::string_view path, float volumeScale = 1.f);

    void OnDestroy() override;

private:
    struct OneShot {
        AudioPlaybackId id;
        float volumeScale;
    };

    float EffectiveVolume(float scale) const;
    bool CanPlay(std::string_view what) const;
    void ForgetEndedOneShots();

    std::optional<AudioClip> clip;
    float volume = 1.f;
    bool loop = false;
    bool mute = false;
    AudioPlaybackId playback = IAudioBackend::NO_PLAYBACK;
    std::vector<OneShot> oneShots;
};

}  // namespace Engine
