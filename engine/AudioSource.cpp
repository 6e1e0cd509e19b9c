// Audio source settings and its playbacks on the world's audio back end.
#include "engine/AudioSource.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Turns a source's settings into calls on the world's audio back end and remembers the ids it gets
// back. One id tracks what Play started, while a list tracks one-shots together with their volume
// scales. Later volume and mute changes go through those ids to sounds already running. Changing
// the clip or the loop flag touches no running playback, so it counts from the next Play.
bool AudioSource::SetClip(std::string_view path) {
    const AudioClip* found = GetWorld().GetResources().LoadClip(path);
    if (!found) {
        Log::Warning("AUDIO: no clip '{}' for the source on '{}'; register it in the resources",
                     path, GetName());
        clip.reset();
        return false;
    }
    clip = *found;
    return true;
}

void AudioSource::SetVolume(float newVolume) {
    // NaN has to be refused here because clamp would pass it through, and the stored volume would
    // then spoil every later product.
    if (std::isnan(newVolume)) {
        Log::Warning("AUDIO: volume of the source on '{}' set to NaN; keeping {}", GetName(),
                     volume);
        return;
    }
    volume = std::clamp(newVolume, 0.f, 1.f);
    IAudioBackend& audio = GetWorld().GetAudio();
    if (playback != IAudioBackend::NO_PLAYBACK) audio.SetVolume(playback, EffectiveVolume(1.f));
    // Each one-shot keeps its own scale so its loudness can be worked out again: at scale 0.5, a
    // source volume going from 0.8 to 0.4 takes it from 0.4 to 0.2.
    for (const OneShot& shot : oneShots)
        audio.SetVolume(shot.id, EffectiveVolume(shot.volumeScale));
}

void AudioSource::SetMute(bool on) {
    mute = on;
    // Storing the same volume again changes nothing, but it sends the new effective volumes to the
    // running playbacks.
    SetVolume(volume);
}

void AudioSource::Play() {
    if (!CanPlay("play its clip")) return;
    if (!clip) {
        Log::Warning("AUDIO: the source on '{}' has no clip to play; give it one with SetClip",
                     GetName());
        return;
    }
    IAudioBackend& audio = GetWorld().GetAudio();
    // The old playback must be stopped before its id is overwritten, or Stop and SetVolume could
    // no longer reach it.
    if (playback != IAudioBackend::NO_PLAYBACK) audio.Stop(playback);
    playback = audio.Play(*clip, EffectiveVolume(1.f), loop);
}

void AudioSource::Stop() {
    IAudioBackend& audio = GetWorld().GetAudio();
    if (playback != IAudioBackend::NO_PLAYBACK) audio.Stop(playback);
    playback = IAudioBackend::NO_PLAYBACK;
    for (const OneShot& shot : oneShots) audio.Stop(shot.id);
    oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    return playback != IAudioBackend::NO_PLAYBACK && GetWorld().GetAudio().IsPlaying(playback);
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (!std::isfinite(volumeScale)) {
        Log::Warning("AUDIO: one-shot '{}' on '{}' asked for volume scale {}; not played",
                     oneShotClip.path, GetName(), volumeScale);
        return;
    }
    // Pruning on each new one-shot keeps the list from growing with sounds that have ended.
    ForgetEndedOneShots();
    const AudioPlaybackId id =
        GetWorld().GetAudio().Play(oneShotClip, EffectiveVolume(volumeScale), false);
    if (id != IAudioBackend::NO_PLAYBACK) oneShots.push_back({id, volumeScale});
}

void AudioSource::PlayOneShot(std::string_view path, float volumeScale) {
    const AudioClip* found = GetWorld().GetResources().LoadClip(path);
    if (!found) {
        Log::Warning("AUDIO: no clip '{}' for a one-shot on '{}'; register it in the resources",
                     path, GetName());
        return;
    }
    // A copy: the resources may replace the entry while it plays.
    const AudioClip oneShotClip = *found;
    PlayOneShot(oneShotClip, volumeScale);
}

void AudioSource::OnDestroy() {
    Stop();
}

float AudioSource::EffectiveVolume(float scale) const {
    // Mute leaves the stored volume alone, so unmuting restores it. The product is clamped, not
    // the scale: volume 0.5 with scale 3 gives 1, and a negative scale gives 0.
    return mute ? 0.f : std::clamp(volume * scale, 0.f, 1.f);
}

bool AudioSource::CanPlay(std::string_view what) const {
    if (IsActiveInHierarchy() && !IsDestroying()) return true;
    Log::Warning("AUDIO: the source on '{}' cannot {} while its object is inactive or destroyed",
                 GetName(), what);
    return false;
}

void AudioSource::ForgetEndedOneShots() {
    const IAudioBackend& audio = GetWorld().GetAudio();
    std::erase_if(oneShots, [&](const OneShot& shot) { return !audio.IsPlaying(shot.id); });
}

}  // namespace Engine
