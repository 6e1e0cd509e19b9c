// The offer of double lifting speed for a rewarded advertisement, opened now and then by the
// game controller while no boost runs.
#pragma once

#include "framework/ResourcePathAttribute.h"
#include "game/BoostOfferPopup.h"

namespace Game {

class PopupX2Speed : public BoostOfferPopup<PopupX2Speed> {
public:
    static constexpr TesselCommon::ResourcePathAttribute RESOURCE_PATH{
        .name = "Prefabs/Popup/PopupX2Speed", .siblingIndex = 100};
    static constexpr const char* PLACEMENT = "PopupX2Speed";

    // Starts the boost, if the game screen is there: the reward of a watched ad, granted
    // whether or not the offer is still open.
    static void GrantBoost();

protected:
    // RemoteConfig's timeX2Speed, read at the moment of use.
    std::int64_t GetDuration() const override;
    const char* GetPlacement() const override { return PLACEMENT; }
};

}  // namespace Game
