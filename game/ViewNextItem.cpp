// The next item's offer: showing it, the coin purchase and the unlock.
#include "game/ViewNextItem.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "engine/Transform.h"
#include "framework/ClickBinding.h"
#include "game/AppUtils.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/ItemDisplay.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselAdsSdk.h"

#include <algorithm>

namespace Game {
namespace {

// Runs the offer of one item from display to unlock. InitItem copies the item and sets texts and
// buttons from it, coin events then switch only the coin buttons, and both ways of buying hand the
// copied item's id to GameData. Awake has to run before InitItem, because it records the two x
// positions that PlaceCoinButtons chooses between.
const Engine::ProcessStatics::Registrar resetViewNextItem([] { ViewNextItem::INSTANCE.Reset(); });

}  // namespace

ViewNextItem& ViewNextItem::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(ViewNextItem));
    return *INSTANCE;
}

void ViewNextItem::Awake() {
    EventBehaviour::Awake();
    INSTANCE = this;
    btnBuyCoin->AddListener([this] { OnBtnBuyCoinClick(); });
    if (btnBuyRewarded)
        TesselCommon::BindClick(*btnBuyRewarded, *this, &ViewNextItem::OnBtnBuyRewardedClick);
    // Where the builder put the coin buttons beside the rewarded one, and where they go
    // alone: the middle of the space the two took.
    coinButtonX = btnBuyCoin->GetTransform().GetAnchoredPosition().x;
    // Without a rewarded button both positions are the same, so the coin buttons keep their x.
    loneCoinButtonX = coinButtonX;
    if (btnBuyRewarded) {
        const Engine::Transform& coin = btnBuyCoin->GetTransform();
        const Engine::Transform& free = btnBuyRewarded->GetTransform();
        loneCoinButtonX = LoneButtonCentre(coin.GetAnchoredPosition().x, coin.GetSizeDelta().x,
                                           free.GetAnchoredPosition().x, free.GetSizeDelta().x);
    }
}

// Takes the middle of the outer edges, which differs from the mean of the centres when the widths
// differ: centres 100 and 300 with widths 160 and 200 span 20 to 400 and give 210, not 200. The
// min and max make the order of the two buttons irrelevant.
float ViewNextItem::LoneButtonCentre(float firstCentre, float firstWidth, float secondCentre,
                                     float secondWidth) {
    const float left = std::min(firstCentre - firstWidth * 0.5f, secondCentre - secondWidth * 0.5f);
    const float right =
        std::max(firstCentre + firstWidth * 0.5f, secondCentre + secondWidth * 0.5f);
    return (left + right) * 0.5f;
}

void ViewNextItem::PlaceCoinButtons(bool rewardedShown) {
    const float x = rewardedShown ? coinButtonX : loneCoinButtonX;
    // Both buttons move, though one is hidden, so that a later coin event can swap them without
    // placing them again. Each keeps its own y.
    for (Engine::Button* button : {btnBuyCoin.Get(), btnBuyCoinDisable.Get()}) {
        if (!button) continue;
        Engine::Transform& t = button->GetTransform();
        t.SetAnchoredPosition({x, t.GetAnchoredPosition().y});
    }
}

void ViewNextItem::InitItem(const ItemConfig* item) {
    if (!item) {
        GetGameObject().SetActive(false);
        return;
    }
    // The copy lets later clicks and coin events work without the caller's pointer.
    itemConfig = *item;
    ItemDisplay::Show(*itemConfig, *textItemName, *textItemStrength, *imgIcon);
    // After an older item was put in use, the item offered may be owned already: it is
    // shown as such, and its button only puts it in use again.
    const bool owned = GameData::Get().IsUnlocked(itemConfig->id);
    const std::string price =
        owned ? OWNED_TEXT : AppUtils::FormatSortNumber(itemConfig->priceCoin);
    textPriceCoin->SetText(price);
    textPriceCoinDisable->SetText(price);
    RefreshCoinButtons();
    // The cap is inclusive: with a cap of 500, a price of 500 qualifies and 501 needs the
    // marketing build. The controller is looked up only for an unowned item above the cap.
    const bool rewarded =
        !owned &&
        (itemConfig->priceCoin <= Tessel::RemoteConfig::CONFIG.maxPriceCoinToGetSkinByRewarded ||
         GameController::Get().isMarketingBuild);
    btnBuyRewarded->GetGameObject().SetActive(rewarded);
    PlaceCoinButtons(rewarded);
}

// Reads itemConfig unchecked, so callers make sure that an item is on offer.
void ViewNextItem::RefreshCoinButtons() {
    const GameData& data = GameData::Get();
    // Owned counts as covered whatever the coins, which keeps the button that puts the item in use
    // again reachable.
    const bool covered = data.IsUnlocked(itemConfig->id) || data.EnoughCoin(itemConfig->priceCoin);
    btnBuyCoin->GetGameObject().SetActive(covered);
    btnBuyCoinDisable->GetGameObject().SetActive(!covered);
}

void ViewNextItem::EventUpdateCoin(const UpdateCoinEvent&) {
    if (itemConfig) RefreshCoinButtons();
}

void ViewNextItem::OnBtnBuyCoinClick() {
    if (itemConfig) GameData::Get().BuyItem(itemConfig->id, itemConfig->priceCoin);
}

void ViewNextItem::OnBtnBuyRewardedClick() {
    // An owned item needs no advertisement (its rewarded button is hidden).
    if (itemConfig && GameData::Get().IsUnlocked(itemConfig->id)) {
        UnlockItemComplete();
        return;
    }
    // The result arrives through a callback, so it holds a handle, which tests false once the view
    // is destroyed, rather than a bare pointer.
    const Engine::Handle<ViewNextItem> self(this);
    Tessel::TesselAdsSdk::ShowRewarded(
        [self](bool success) {
            if (!success || !self) return;
            self->UnlockItemComplete();
            Tessel::TesselAdsSdk::ShowInterstitial(nullptr, PLACEMENT_UNLOCK_INTERSTITIAL, {});
        },
        PLACEMENT_BUY_REWARDED, {});
}

void ViewNextItem::UnlockItemComplete() {
    if (!itemConfig) return;
    GameData::Get().UseOrUnlockItem(itemConfig->id);
}

}  // namespace Game
