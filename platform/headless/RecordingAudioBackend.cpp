// Playback records of the recording audio back end.
#include "platform/headless/RecordingAudioBackend.h"

#include <algorithm>

namespace Platform {

// Keeps a list of playback records that only grows: Play appends one marked as playing, and the
// other methods find it by id to change or read it. No record is removed, so an id stays valid as
// long as the back end lives. Nothing ends by itself: looped or not, a playback counts as playing
// until Stop or Finish clears its flag.
Engine::AudioPlaybackId RecordingAudioBackend::Play(const Engine::AudioClip& clip, float volume,
                                                    bool loop) {
    // Read before the push, so the first playback gets id 1 and sits at index 0; id 0 is never
    // given out.
    const auto id = static_cast<Engine::AudioPlaybackId>(playbacks.size() + 1);
    playbacks.push_back({id, clip.path, volume, loop, true});
    return id;
}

void RecordingAudioBackend::Stop(Engine::AudioPlaybackId id) {
    Finish(id);
}

void RecordingAudioBackend::SetVolume(Engine::AudioPlaybackId id, float volume) {
    // A playback that has ended keeps the volume it had at its end.
    if (Playback* p = FindMutable(id); p && p->playing) p->volume = volume;
}

bool RecordingAudioBackend::IsPlaying(Engine::AudioPlaybackId id) const {
    const Playback* p = Find(id);
    return p && p->playing;
}

void RecordingAudioBackend::Finish(Engine::AudioPlaybackId id) {
    if (Playback* p = FindMutable(id)) p->playing = false;
}

// The pointer holds only until the next Play, whose push_back may move the records.
const RecordingAudioBackend::Playback* RecordingAudioBackend::Find(
    Engine::AudioPlaybackId id) const {
    // Ids are positions plus one.
    return id >= 1 && id <= playbacks.size() ? &playbacks[id - 1] : nullptr;
}

RecordingAudioBackend::Playback* RecordingAudioBackend::FindMutable(Engine::AudioPlaybackId id) {
    return id >= 1 && id <= playbacks.size() ? &playbacks[id - 1] : nullptr;
}

int RecordingAudioBackend::CountPlaying() const {
    return static_cast<int>(std::count_if(playbacks.begin(), playbacks.end(),
                                          [](const Playback& p) { return p.playing; }));
}

}  // namespace Platform
