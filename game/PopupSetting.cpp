// The settings popup.
#include "game/PopupSetting.h"

#include "framework/ClickBinding.h"
#include "framework/SoundManager.h"

namespace Game {
namespace {

// Keeps each on/off button pair in step with the sound manager's setting. Awake and every tap take
// the same path: a handler hands the new state to the manager, then ShowSwitch activates one
// button and deactivates the other. The template must have filled the button fields before Awake,
// which dereferences them.
void ShowSwitch(Engine::Button& onButton, Engine::Button& offButton, bool on) {
    onButton.GetGameObject().SetActive(on);
    offButton.GetGameObject().SetActive(!on);
}

}  // namespace

void PopupSetting::Awake() {
    BasePopup::Awake();
    using TesselCommon::SoundManager;
    OnVibration(SoundManager::onVibration);
    OnSound(SoundManager::onSound);
    OnMusic(SoundManager::onMusic);

    using TesselCommon::BindClick;
    // The visible button shows the present state, so its click carries the opposite: tapping the
    // on-button sends false.
    BindClick(*btnVibrationOn, *this, &PopupSetting::OnVibration, false);
    BindClick(*btnVibrationOff, *this, &PopupSetting::OnVibration, true);
    BindClick(*btnSoundOn, *this, &PopupSetting::OnSound, false);
    BindClick(*btnSoundOff, *this, &PopupSetting::OnSound, true);
    BindClick(*btnMusicOn, *this, &PopupSetting::OnMusic, false);
    BindClick(*btnMusicOff, *this, &PopupSetting::OnMusic, true);
    BindClick<BasePopup>(*btnClose, *this, &BasePopup::Close);
}

void PopupSetting::OnVibration(bool on) {
    TesselCommon::SoundManager::OnVibration(on);
    ShowSwitch(*btnVibrationOn, *btnVibrationOff, on);
}

void PopupSetting::OnSound(bool on) {
    TesselCommon::SoundManager::OnSound(on);
    ShowSwitch(*btnSoundOn, *btnSoundOff, on);
}

void PopupSetting::OnMusic(bool on) {
    TesselCommon::SoundManager::OnMusic(on);
    ShowSwitch(*btnMusicOn, *btnMusicOff, on);
}

}  // namespace Game
