// The upgrade popup: the two upgrade tracks (lifting speed, earning scale), each with the
// value of its next step, that step's price, and two ways to get it: coins or a rewarded
// advertisement. A track at its top shows "MAX" and no buttons. Made anew from its
// template at each opening; it refreshes only when opened and after its own upgrades.
// Main thread only.
#pragma once

#include "engine/Button.h"
#include "engine/Handle.h"
#include "engine/Label.h"
#include "framework/BasePopup.h"
#include "framework/ResourcePathAttribute.h"
#include "game/UpgradeStepConfig.h"

#include <string>

namespace Game {

class PopupUpgrade : public TesselCommon::BasePopup<PopupUpgrade> {
public:
    static constexpr TesselCommon::ResourcePathAttribute RESOURCE_PATH{
        .name = "Prefabs/Popup/PopupUpgrade", .siblingIndex = 100};
    static constexpr const char* PLACEMENT_LIFTING_SPEED = "PopupUpgrade_BtnUpgradeLiftingSpeed";
    static constexpr const char* PLACEMENT_EARNING_SCALE = "PopupUpgrade_BtnUpgradeEarningScale";
    static constexpr const char* MAX_TEXT = "MAX";

    // --- set in the template
    Engine::Handle<Engine::Button> btnClose;
    Engine::Handle<Engine::Label> textValueLiftingSpeed;
    Engine::Handle<Engine::Label> textValueEarningScale;
    Engine::Handle<Engine::Label> textPriceUpgradeLiftingSpeed;
    Engine::Handle<Engine::Label> textPriceUpgradeEarningScale;
    Engine::Handle<Engine::Button> btnUpgradeLiftingSpeedCoin;
    Engine::Handle<Engine::Button> btnUpgradeLiftingSpeedRewarded;
    Engine::Handle<Engine::Button> btnUpgradeEarningScaleCoin;
    Engine::Handle<Engine::Button> btnUpgradeEarningScaleRewarded;
    // The value in force beside the next one ("now 1 sec"); may be absent.
    Engine::Handle<Engine::Label> textCurrentLiftingSpeed;
    Engine::Handle<Engine::Label> textCurrentEarningScale;

    // The value texts: "0.8 sec", "x1.5" (a float's shortest form of at most 7 digits).
    static std::string LiftingSpeedText(float value);
    static std::string EarningScaleText(float value);

    // Attaches the close and the four track buttons.
    void Awake() override;

    void OnBtnUpgradeLiftingSpeedCoinClick();
    void OnBtnUpgradeLiftingSpeedRewardedClick();
    void OnBtnUpgradeEarningScaleCoinClick();
    void OnBtnUpgradeEarningScaleRewardedClick();

protected:
    // Writes both tracks: value and price of the next step, or "MAX" without buttons.
    void PopupShowBegin() override;
    void PopupShowComplete() override {}
};

}  // namespace Game
