// The next item's offer: showing it, the coin purchase and the unlock.
#include "game/ViewNextItem.h"

#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "framework/ClickBinding.h"
#include "game/AppUtils.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/ItemDisplay.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselAdsSdk.h"

namespace Game {
namespace {

const Engine::ProcessStatics::Registrar resetInstance([] { ViewNextItem::INSTANCE.Reset(); });

}  // namespace

ViewNextItem& ViewNextItem::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(ViewNextItem));
    return *INSTANCE;
}

void ViewNextItem::Awake() {
    EventBehaviour::Awake();
    INSTANCE = this;
    btnBuyCoin->AddListener([this] { OnBtnBuyCoinClick(); });
    if (btnBuyRewarded) TesselCommon::BindClick(*btnBuyRewarded, *this, &ViewNextItem::OnBtnBuyRewardedClick);
}

void ViewNextItem::InitItem(const ItemConfig* item) {
    if (!item) {
        GetGameObject().SetActive(false);
        return;
    }
    itemConfig = *item;
    ItemDisplay::Show(*itemConfig, *textItemName, *textItemStrength, *imgIcon);
    const std::string price = AppUtils::FormatSortNumber(itemConfig->priceCoin);
    textPriceCoin->SetText(price);
    textPriceCoinDisable->SetText(price);
    RefreshCoinButtons();
    const bool rewarded =
        itemConfig->priceCoin <= Tessel::RemoteConfig::CONFIG.maxPriceCoinToGetSkinByRewarded ||
        GameController::Get().isMarketingBuild;
    btnBuyRewarded->GetGameObject().SetActive(rewarded);
}

void ViewNextItem::RefreshCoinButtons() {
    const bool covered = GameData::Get().EnoughCoin(itemConfig->priceCoin);
    btnBuyCoin->GetGameObject().SetActive(covered);
    btnBuyCoinDisable->GetGameObject().SetActive(!covered);
}

void ViewNextItem::EventUpdateCoin(const UpdateCoinEvent&) {
    if (itemConfig) RefreshCoinButtons();
}

void ViewNextItem::OnBtnBuyCoinClick() {
    if (!itemConfig) return;
    GameData& data = GameData::Get();
    if (!data.EnoughCoin(itemConfig->priceCoin)) return;
    data.UpdateCoin(-itemConfig->priceCoin);
    UnlockItemComplete();
}

void ViewNextItem::OnBtnBuyRewardedClick() {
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
    GameData::Get().UnlockItem(itemConfig->id);
}

}  // namespace Game
