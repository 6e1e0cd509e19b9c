// Sound registry, the stored sound settings and haptic requests.
#include "framework/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/HapticRequest.h"
#include "engine/IHaptics.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/ProcessStatics.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <cstdint>

namespace TesselCommon {
namespace {

// Fills a name-to-sound registry from the object tree when a manager wakes, and loads three stored
// switches into process-wide statics. Play and Stop reach the registry through INSTANCE, so they
// find nothing until Awake has run. The setters update the static and the store together, while
// haptic requests only consult the static. The registration here puts the statics back to an empty
// handle and three switches on.
const Engine::ProcessStatics::Registrar resetSoundManager([] {
    SoundManager::INSTANCE.Reset();
    SoundManager::onVibration = true;
    SoundManager::onSound = true;
    SoundManager::onMusic = true;
});

// On exactly when the stored integer is 1 or the key is missing.
bool ReadSetting(const Engine::PreferenceStore& prefs, const char* key) {
    // With default 1 a missing key reads as on. The second read, with default 0, tells a real 1 (1
    // both times) from a fallback (1, then 0).
    const std::int32_t stored = prefs.GetInt(key, 1);
    if (stored == 1) {
        // GetInt answers the default for a value of another type as for a missing key.
        if (prefs.HasKey(key) && prefs.GetInt(key, 0) != 1)
            Engine::Log::Warning(
                "SOUND: preference '{}' holds no integer; reading the setting as on until the "
                "player changes it in the settings",
                key);
        return true;
    }
    if (stored != 0)
        Engine::Log::Warning(
            "SOUND: preference '{}' is {}, neither 1 (on) nor 0 (off); reading the setting as "
            "off until the player changes it in the settings",
            key, stored);
    return false;
}

void StoreSetting(const char* key, bool on) {
    Engine::World::Current().GetPreferences().SetInt(key, on ? 1 : 0);
}

void RequestHaptic(Engine::HapticKind kind) {
    // The switch is tested first, so with vibration off no current World is needed.
    if (!SoundManager::onVibration) return;
    Engine::World::Current().GetHaptics().Vibrate(Engine::HapticRequest{.kind = kind});
}

}  // namespace

void SoundManager::Awake() {
    INSTANCE = this;
    const Engine::PreferenceStore& prefs = GetWorld().GetPreferences();
    onVibration = ReadSetting(prefs, PREF_ON_VIBRATION);
    onSound = ReadSetting(prefs, PREF_ON_SOUND);
    onMusic = ReadSetting(prefs, PREF_ON_MUSIC);
    RegisterSounds(GetGameObject());
}

bool SoundManager::RegisterSounds(Engine::GameObject& object) {
    std::vector<Sound*> sounds;
    object.GetComponents(sounds);
    for (Sound* sound : sounds) {
        const std::string& name = sound->GetName();
        // Tested before either container changes, so a refused sound enters neither dicSound nor
        // listMusic.
        if (dicSound.contains(name)) {
            Engine::Log::Warning("Sound exist: {}", name);
            return false;
        }
        dicSound.emplace(name, sound);
        if (sound->isMusic) listMusic.emplace_back(sound);
    }
    for (const Engine::Transform* child : object.GetTransform().GetChildren()) {
        Engine::GameObject& childObject = child->GetGameObject();
        // An inactive child is skipped with its whole subtree. A false from any depth is passed up
        // through each level, which stops the siblings too.
        if (childObject.IsActiveInHierarchy() && !RegisterSounds(childObject)) return false;
    }
    return true;
}

Sound* SoundManager::FindSound(std::string_view name) {
    SoundManager* manager = INSTANCE.Get();
    if (!manager) return nullptr;
    auto it = manager->dicSound.find(name);
    // The handle may outlive its sound; Get then gives nullptr, just as for an unknown name.
    return it == manager->dicSound.end() ? nullptr : it->second.Get();
}

void SoundManager::Play(std::string_view name) {
    if (Sound* sound = FindSound(name)) sound->Play();
}

void SoundManager::Stop(std::string_view name) {
    if (Sound* sound = FindSound(name)) sound->Stop();
}

void SoundManager::OnMusic(bool on) {
    onMusic = on;
    // Stored before the manager is looked up, so the choice is kept even when no manager exists.
    StoreSetting(PREF_ON_MUSIC, on);
    SoundManager* manager = INSTANCE.Get();
    if (!manager) return;
    for (const Engine::Handle<Sound>& music : manager->listMusic) {
        Sound* sound = music.Get();
        // Entries are not removed when a sound is destroyed, so dead handles are passed over here.
        if (!sound) continue;
        if (on)
            sound->ResetVolumn();
        else
            sound->SetVolumn(0.f);
    }
}

void SoundManager::OnSound(bool on) {
    onSound = on;
    StoreSetting(PREF_ON_SOUND, on);
}

void SoundManager::OnVibration(bool on) {
    onVibration = on;
    StoreSetting(PREF_ON_VIBRATION, on);
}

void SoundManager::Vibrate() {
    RequestHaptic(Engine::HapticKind::None);
}

void SoundManager::VibrateMedium() {
    RequestHaptic(Engine::HapticKind::MediumImpact);
}

}  // namespace TesselCommon
