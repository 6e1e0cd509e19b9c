// Playback of one named sound, gated by the player's music and sound-effect settings.
#include "framework/Sound.h"

#include "framework/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace TesselCommon {

// Waking caches the object's AudioSource and its volume; the other methods reach the source
// through that handle, so they do nothing while it is empty.
void Sound::Awake() {
    audioSound = GetGameObject().GetComponent<Engine::AudioSource>();
    if (!audioSound) {
        Engine::Log::Warning(
            "SOUND: '{}' has no AudioSource on its object and will play nothing; add one "
            "before the Sound",
            GetName());
        return;
    }
    startVolumn = audioSound->GetVolume();
}

void Sound::Play() {
    // Only the setting chosen by isMusic counts, and it is read only here, so nothing in this
    // class silences a sound already playing when that setting is turned off.
    if (isMusic ? !SoundManager::onMusic : !SoundManager::onSound) return;
    if (Engine::AudioSource* source = audioSound.Get()) source->Play();
}

void Sound::Stop() {
    if (Engine::AudioSource* source = audioSound.Get()) source->Stop();
}

void Sound::SetVolumn(float volumn) {
    if (Engine::AudioSource* source = audioSound.Get()) source->SetVolume(volumn);
}

void Sound::ResetVolumn() {
    SetVolumn(startVolumn);
}

}  // namespace TesselCommon
