// Plays a sound through SoundManager when a finger goes down on its button, before the
// button's click runs. One per object: a second one on the same object is logged and
// removed. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/IPointerDownHandler.h"

#include <string>

namespace TesselCommon {

class BtnSound : public Engine::Component, public Engine::IPointerDownHandler {
public:
    static constexpr const char* DEFAULT_SOUND_NAME = "Click";

    // Set in the scene: the registered sound to play on press.
    std::string soundName = DEFAULT_SOUND_NAME;

    // Removes this component (logged) when its object already carries a BtnSound.
    void Awake() override;
    // SoundManager::Play(soundName).
    void OnPointerDown() override;
};

}  // namespace TesselCommon
