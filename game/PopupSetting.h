// The settings popup: three switches (music, sound effects, vibration), each a pair of
// buttons of which the one for the current state shows. A tap flips the setting through
// the sound manager, which applies and stores it at once. Made anew from its template at
// each opening. Main thread only.
#pragma once

#include "engine/Button.h"
#include "engine/Handle.h"
#include "framework/BasePopup.h"
#include "framework/ResourcePathAttribute.h"

namespace Game {

class PopupSetting : public TesselCommon::BasePopup<PopupSetting> {
public:
    static constexpr TesselCommon::ResourcePathAttribute RESOURCE_PATH{
        .name = "Prefabs/Popup/PopupSetting", .siblingIndex = 100};

    // --- set in the template
    Engine::Handle<Engine::Button> btnClose;
    Engine::Handle<Engine::Button> btnVibrationOn;
    Engine::Handle<Engine::Button> btnVibrationOff;
    Engine::Handle<Engine::Button> btnSoundOn;
    Engine::Handle<Engine::Button> btnSoundOff;
    Engine::Handle<Engine::Button> btnMusicOn;
    Engine::Handle<Engine::Button> btnMusicOff;

    // Applies the current settings to the switches (writing them back through the sound
    // manager) and attaches the buttons.
    void Awake() override;

protected:
    void PopupShowBegin() override {}
    void PopupShowComplete() override {}

private:
    void OnVibration(bool on);
    void OnSound(bool on);
    void OnMusic(bool on);
};

}  // namespace Game
