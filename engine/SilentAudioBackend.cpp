// Playback bookkeeping on real time, without sound.
#include "engine/SilentAudioBackend.h"

#include "engine/Clock.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Simulates playback by storing an end time for each clip and comparing it with the real-time
// clock on request, so no update call is needed. A 2.5 second clip started at 10.0 plays while the
// time is below 12.5; a looping one plays until Stop removes it. Ended entries stay listed until
// the next Play, but IsPlaying already denies them.
AudioPlaybackId SilentAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    (void)volume;
    // Ended playbacks are dropped here, so the list only holds what may still play.
    std::erase_if(playbacks, [&](const Playback& p) { return !IsRunning(p); });
    double length = clip.length;
    // The negated comparison also catches NaN, for which every ordering comparison is false.
    if (!(length >= 0.0) || std::isinf(length)) {
        Log::Warning(
            "AUDIO: clip '{}' has length {}; check its resource entry; it plays for no time",
            clip.path, clip.length);
        length = 0.0;
    }
    const AudioPlaybackId id = nextId++;
    // Skips the value reserved for no playback, should the counter reach it.
    if (nextId == NO_PLAYBACK) ++nextId;
    playbacks.push_back({id, clock.GetRealtimeSinceStartup() + length, loop});
    return id;
}

void SilentAudioBackend::Stop(AudioPlaybackId id) {
    std::erase_if(playbacks, [&](const Playback& p) { return p.id == id; });
}

void SilentAudioBackend::SetVolume(AudioPlaybackId id, float volume) {
    (void)id;
    (void)volume;
}

bool SilentAudioBackend::IsPlaying(AudioPlaybackId id) const {
    const Playback* p = FindPlayback(id);
    return p && IsRunning(*p);
}

bool SilentAudioBackend::IsRunning(const Playback& p) const {
    return p.loop || clock.GetRealtimeSinceStartup() < p.endTime;
}

const SilentAudioBackend::Playback* SilentAudioBackend::FindPlayback(AudioPlaybackId id) const {
    auto it = std::find_if(playbacks.begin(), playbacks.end(),
                           [&](const Playback& p) { return p.id == id; });
    // The pointer is good only until the list next changes.
    return it == playbacks.end() ? nullptr : &*it;
}

}  // namespace Engine
