// The scene's sound player and the player's three sound settings. The manager registers the
// Sound components on its object and its active descendants by object name; the static
// calls play and stop them by that name, change the settings (kept in the plain preference
// store under "onMusic", "onSound", "onVibration" as 1 or 0) and ask for haptic pulses.
// One manager per scene that plays sounds; it does not survive scene changes. Build the
// sound objects before the manager wakes (inside a World::BuildScope, as scenes and
// templates are built, or with SoundBuilder). Main thread only.
//
//     SoundManager::Play(SoundConstant::MUSIC);
//     SoundManager::OnMusic(false);  // the settings popup's toggle
//     SoundManager::Vibrate();
#pragma once

#include "framework/Sound.h"

#include "engine/Component.h"
#include "engine/Handle.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TesselCommon {

class SoundManager : public Engine::Component {
public:
    // The preference keys of the three settings.
    static constexpr const char* PREF_ON_MUSIC = "onMusic";
    static constexpr const char* PREF_ON_SOUND = "onSound";
    static constexpr const char* PREF_ON_VIBRATION = "onVibration";

    // The manager that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<SoundManager> INSTANCE;
    // The settings: true from the start of the process until a manager wakes, then as
    // stored, then as last changed. Reset to true whenever a World is constructed.
    static inline bool onVibration = true;
    static inline bool onSound = true;
    static inline bool onMusic = true;

    // Becomes INSTANCE, reads the three settings from the store (on when the key is
    // missing, off for any stored integer but 1; a key holding no integer is logged and
    // reads as on) and registers the Sound components of its object and of its active
    // descendants, depth first in sibling order, under their objects' names. A name
    // registered already is logged as "Sound exist: <name>" and ends the registration:
    // that sound and all after it stay unregistered. The settings are not applied to any
    // source here; they apply when sounds play.
    void Awake() override;

    // Start / stop the sound registered under `name`. Nothing, silently, when there is no
    // manager, no such sound, or its object is gone.
    static void Play(std::string_view name);
    static void Stop(std::string_view name);

    // Change a setting and store it (1 or 0) at once; the store is written at the end of
    // the frame. Need a current World; a manager is not needed.
    // OnMusic also sets the volume of the manager's music: 0 when off (playing music goes
    // on, silently), the start volume when on (music that is not playing stays stopped).
    static void OnMusic(bool on);
    // Sounds already playing are not touched.
    static void OnSound(bool on);
    static void OnVibration(bool on);

    // When vibration is on, ask the world's haptics for a pulse: Vibrate for the kind that
    // stands for no haptic (HapticKind::None), VibrateMedium for a medium impact. Nothing
    // when vibration is off. Need a current World.
    static void Vibrate();
    static void VibrateMedium();

    // The registered sounds by object name, and those of them that are music, in
    // registration order.
    const std::map<std::string, Engine::Handle<Sound>, std::less<>>& GetDicSound() const {
        return dicSound;
    }
    const std::vector<Engine::Handle<Sound>>& GetListMusic() const { return listMusic; }

private:
    // Registers the sounds of `object` and its active descendants; false once a name was
    // found registered already, which ends the walk.
    bool RegisterSounds(Engine::GameObject& object);
    // The live sound registered under `name` with INSTANCE, or nullptr.
    static Sound* FindSound(std::string_view name);

    std::map<std::string, Engine::Handle<Sound>, std::less<>> dicSound;
    std::vector<Engine::Handle<Sound>> listMusic;
};

}  // namespace TesselCommon
