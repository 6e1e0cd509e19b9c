// The buying view of the next item: its name, strength and icon, and the ways to get it:
// with coins when they cover the price (a greyed button without action otherwise), or by a
// rewarded advertisement when the price is within the remote cap. Getting it unlocks the
// item and puts it in use; the controller then reloads the item views. Main thread only.
#pragma once

#include "engine/Button.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "framework/EventBehaviour.h"
#include "framework/EventHandlerMethod.h"
#include "game/EventConst.h"
#include "game/ItemConfig.h"
#include "game/UpdateCoinEvent.h"

#include <optional>

namespace Game {

class ViewNextItem : public TesselCommon::EventBehaviour {
public:
    // The view that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<ViewNextItem> INSTANCE;

    // INSTANCE; throws Engine::MissingObjectError when there is none.
    static ViewNextItem& Get();
    static bool Exists() { return INSTANCE.IsAlive(); }

    // --- set in the scene
    Engine::Handle<Engine::Image> imgIcon;
    Engine::Handle<Engine::Label> textItemName;
    Engine::Handle<Engine::Label> textItemStrength;
    Engine::Handle<Engine::Label> textPriceCoin;         // on the active buy button
    Engine::Handle<Engine::Label> textPriceCoinDisable;  // on the greyed one
    Engine::Handle<Engine::Button> btnBuyCoin;
    Engine::Handle<Engine::Button> btnBuyCoinDisable;  // shown instead; has no action
    Engine::Handle<Engine::Button> btnBuyRewarded;

    // The item on offer; none until InitItem first brings one.
    std::optional<ItemConfig> itemConfig;

    // Binds the bus handler, becomes INSTANCE and attaches the coin purchase to btnBuyCoin.
    // Throws Engine::MissingObjectError (after binding) when btnBuyCoin is missing.
    void Awake() override;

    // With an item: keeps a copy, shows its name, strength and icon, writes the price
    // (FormatSortNumber) on both buy buttons, shows the active or the greyed buy button as
    // the coins cover the price or not, and shows the rewarded button when the price is at
    // most RemoteConfig's maxPriceCoinToGetSkinByRewarded or the controller is in a
    // marketing build; while it is hidden the coin buttons stand centred in the room the
    // two took. An item owned already (an older one is in use) reads OWNED_TEXT on
    // the active buy button and has no rewarded button. With nullptr: hides the view's
    // object and keeps the former item.
    // Never shows the view again. Throws Engine::MissingObjectError when a field set in
    // the scene (or, with an item, the controller) is missing.
    void InitItem(const ItemConfig* item);

    // The centre of the space two buttons side by side take (centres and widths along x):
    // where the coin button stands alone while the rewarded one is hidden.
    static float LoneButtonCentre(float firstCentre, float firstWidth, float secondCentre,
                                  float secondWidth);

    // "UPDATE_COIN": shows the buy button that fits the current coins, when an item is on
    // offer; the rewarded button is not touched.
    TESSEL_EVENT_HANDLER(ViewNextItem, EventUpdateCoin,
                         TesselCommon::EventAttribute(EventConst::UPDATE_COIN, true));
    void EventUpdateCoin(const UpdateCoinEvent& evt);

    // The active buy button: when an item is on offer and the coins cover its price, takes
    // the price and then unlocks the item; an owned item is put in use for nothing
    // (GameData::BuyItem). Otherwise nothing.
    void OnBtnBuyCoinClick();
    // The rewarded button: once a rewarded ad ran to its end, unlocks the item on offer
    // without taking coins and then asks for an interstitial (subject to the pacing). An
    // owned item is put in use at once, without an ad.
    void OnBtnBuyRewardedClick();
    static constexpr const char* PLACEMENT_BUY_REWARDED = "Game_ViewNextItem_BtnBuyRewarded";
    static constexpr const char* PLACEMENT_UNLOCK_INTERSTITIAL = "Game_UnlockItem_BtnBuyRewarded";
    // Unlocks the item on offer in the progress record, unless owned, and puts it in use
    // ("USE_ITEM" follows); nothing when no item is on offer.
    void UnlockItemComplete();
    // The price labels' text for an item owned already.
    static constexpr const char* OWNED_TEXT = "OWNED";

private:
    void RefreshCoinButtons();
    // Both coin buttons where they stand beside the rewarded one, or centred alone.
    void PlaceCoinButtons(bool rewardedShown);

    float coinButtonX = 0.f;
    float loneCoinButtonX = 0.f;
};

}  // namespace Game
