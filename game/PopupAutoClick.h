// The offer of automatic lifting for a rewarded advertisement, opened now and then by the
// game controller while no boost runs.
#pragma once

#include "framework/ResourcePathAttribute.h"
#include "game/BoostOfferPopup.h"

namespace Game {

class PopupAutoClick : public BoostOfferPopup<PopupAutoClick> {
public:
    static constexpr TesselCommon::ResourcePathAttribute RESOURCE_PATH{
        .name = "Prefabs/Popup/PopupAutoClick", .siblingIndex = 100};
    static constexpr const char* PLACEMENT = "PopupAutoClick";

    // Starts the boost, if the game screen is there: the reward of a watched ad, granted
    // whether or not the offer is still open.
    static void GrantBoost();

protected:
    // RemoteConfig's timeAutoClick, read at the moment of use.
    std::int64_t GetDuration() const override;
    const char* GetPlacement() const override { return PLACEMENT; }
};

}  // namespace Game
