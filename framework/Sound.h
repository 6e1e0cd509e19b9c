// One named sound: a scene component beside an AudioSource, registered with the scene's
// SoundManager under its object's name. Music follows the music setting, everything else
// the sound-effects setting. Main thread only.
#pragma once

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace TesselCommon {

class Sound : public Engine::Component {
public:
    // Set in the scene: music (governed by SoundManager::onMusic) or an effect (governed by
    // SoundManager::onSound).
    bool isMusic = false;

    // Takes the object's AudioSource and remembers its volume as the start volume. An
    // object without one is logged; the sound then plays nothing.
    void Awake() override;

    // Starts the clip from its beginning, unless the setting that governs this sound is off
    // or there is no audio source.
    void Play();
    // Stops the source; nothing without one.
    void Stop();
    // Sets the source's volume (0 to 1, as AudioSource clamps it) now, also while playing.
    void SetVolumn(float volumn);
    // Puts the source's volume back to the start volume.
    void ResetVolumn();

    // The source's volume when this sound woke; 1 before that.
    float GetStartVolumn() const { return startVolumn; }
    // The source taken on waking; absent before, without one, or once it is destroyed.
    const Engine::Handle<Engine::AudioSource>& GetAudioSound() const { return audioSound; }

private:
    Engine::Handle<Engine::AudioSource> audioSound;
    float startVolumn = 1.f;
};

}  // namespace TesselCommon
