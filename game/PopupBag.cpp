// The item bag popup.
#include "game/PopupBag.h"

#include "engine/GridLayout.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "framework/ClickBinding.h"
#include "game/AppUtils.h"
#include "game/CoinButtonLook.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "game/ItemBag.h"
#include "game/SceneFieldMap.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselAdsSdk.h"

#include <fmt/format.h>

namespace Game {
namespace {

// The driver and tools reach a cell's parts as "ItemBag[<item id>].<field>".
void RecordCellFields(SceneFieldMap& fields, const ItemBag& cell, std::int32_t id) {
    // A part the cell template leaves out arrives as null and gets no entry, so a lookup table is
    // built even from a partial cell.
    const auto add = [&](const char* field, Engine::GameObject* object) {
        if (object) fields.Add(fmt::format("ItemBag[{}].{}", id, field), *object);
    };
    add("btnSelect", &cell.GetGameObject());
    add("imgIcon", cell.imgIcon ? &cell.imgIcon->GetGameObject() : nullptr);
    add("textName", cell.textName ? &cell.textName->GetGameObject() : nullptr);
    add("textPrice", cell.textPrice ? &cell.textPrice->GetGameObject() : nullptr);
    add("price", cell.price.Get());
    add("owner", cell.owner.Get());
    add("selected", cell.selected.Get());
    add("locked", cell.locked.Get());
}

}  // namespace

void PopupBag::Awake() {
    BasePopup::Awake();
    const GameConfig& config = GameConfig::Get();
    // When the used id has no configuration the selection stays empty, and DisplayInfo and the
    // purchase handlers return early until a cell is selected.
    if (const ItemConfig* used = config.GetItemConfig(GameData::Get().itemIdUsed))
        itemConfigSelected = *used;
    // Clears whatever the template holds under the grid, so that it contains just the cells made
    // below.
    AppUtils::RemoveAllChild(gridParent);
    Engine::Resources& resources = GetWorld().GetResources();
    SceneFieldMap* fields = GetGameObject().GetComponent<SceneFieldMap>();
    for (const ItemConfig& item : config.listItem) {
        Engine::GameObject* copy = resources.Instantiate(itemBagModel, &gridParent->GetTransform());
        ItemBag* cell = copy ? copy->GetComponent<ItemBag>() : nullptr;
        // Reached both when the template could not be instantiated and when its copy carries no
        // ItemBag; either way Awake stops here, before the buttons are bound.
        if (!cell) Engine::ThrowMissingObject(typeid(ItemBag));
        cell->Init(item);
        if (fields) RecordCellFields(*fields, *cell, item.id);
    }
    // Runs after the loop so that one pass places the full set of cells. The layout component is
    // optional.
    if (auto* grid = gridParent->GetComponent<Engine::GridLayout>()) grid->Arrange();
    DisplayInfo();

    using TesselCommon::BindClick;
    BindClick(*btnEquip, *this, &PopupBag::OnBtnEquipClick);
    BindClick(*btnBuyCoin, *this, &PopupBag::OnBtnBuyCoinClick);
    BindClick(*btnBuyRewarded, *this, &PopupBag::OnBtnBuyRewardedClick);
    BindClick(*btnClose, *this, &PopupBag::OnCloseclick);
    // The coin button greys while the coins fall short of the selected item's price.
    if (auto* image = btnBuyCoin->GetGameObject().GetComponent<Engine::Image>()) {
        // The look keeps this callback, so it goes through a handle. It reads the selection afresh
        // at each call and so follows a new selection without being attached again; no value means
        // that no price applies, as for an owned item.
        const Engine::Handle<PopupBag> self(this);
        CoinButtonLook::Attach(*image, [self]() -> std::optional<std::int64_t> {
            if (!self || !self->itemConfigSelected) return std::nullopt;
            const ItemConfig& item = *self->itemConfigSelected;
            if (GameData::Get().IsUnlocked(item.id)) return std::nullopt;
            return item.priceCoin;
        });
    }
}

// The old cell is cleared before the new one is marked; in the reverse order, tapping the selected
// cell again would leave it without its highlight. The configuration is copied into the popup, and
// DisplayInfo comes last because it draws from that copy.
void PopupBag::SelectItem(const ItemConfig& itemConfig, ItemBag& itemBag) {
    if (itemBagSelected) itemBagSelected->Select(false);
    itemBagSelected = Engine::Handle<ItemBag>(&itemBag);
    itemBag.Select(true);
    itemConfigSelected = itemConfig;
    DisplayInfo();
}

// Ownership and use are read from GameData on each call and not cached here, so whatever changes
// them must call this again for the panel to follow.
void PopupBag::DisplayInfo() {
    if (!itemConfigSelected) return;
    const ItemConfig& item = *itemConfigSelected;
    textName->SetText(item.name);
    textStrength->SetText("Strength " + AppUtils::FormatNumber(item.strength));
    iconItem->SetSprite(item.icon);
    // Without a sprite there is no native size to take, so the icon keeps its present one.
    if (iconItem->GetSprite()) iconItem->SetNativeSize();
    textPrice->SetText(AppUtils::FormatSortNumber(item.priceCoin));

    const GameData& data = GameData::Get();
    const bool unlocked = data.IsUnlocked(item.id);
    const bool inUse = data.IsUsed(item.id);
    btnBuyCoin->GetGameObject().SetActive(!unlocked);
    // The rewarded button joins the coin button only up to the configured price, inclusive: with a
    // limit of 500, an item at 500 offers the advertisement and one at 501 does not.
    btnBuyRewarded->GetGameObject().SetActive(
        !unlocked &&
        item.priceCoin <= Tessel::RemoteConfig::CONFIG.maxPriceCoinToGetSkinByRewarded);
    // Together with the coin button these two cover the three states, one showing at a time: not
    // owned, owned but not in use, and in use.
    btnEquip->GetGameObject().SetActive(unlocked && !inUse);
    equiped->SetActive(unlocked && inUse);
}

void PopupBag::OnBtnEquipClick() {
    if (!itemConfigSelected) return;
    GameData::Get().UseItem(itemConfigSelected->id);
    DisplayInfo();
}

void PopupBag::OnBtnBuyCoinClick() {
    if (!itemConfigSelected) return;
    // A refused purchase leaves the panel as it was.
    if (GameData::Get().BuyItem(itemConfigSelected->id, itemConfigSelected->priceCoin))
        DisplayInfo();
}

void PopupBag::UnlockItemComplete() {
    if (!itemConfigSelected) return;
    GameData::Get().UseOrUnlockItem(itemConfigSelected->id);
    DisplayInfo();
}

void PopupBag::OnBtnBuyRewardedClick() {
    if (!itemConfigSelected) return;
    // An owned item needs no advertisement (the panel offers it for equipping).
    if (GameData::Get().IsUnlocked(itemConfigSelected->id)) {
        UnlockItemComplete();
        return;
    }
    // The reward is the item selected at the tap, and it is the player's once the ad was
    // watched, even when the bag closed meanwhile.
    const std::int32_t id = itemConfigSelected->id;
    // The id is copied and the popup held by handle, since the callback may run after another cell
    // was selected or the bag was destroyed.
    const Engine::Handle<PopupBag> self(this);
    Tessel::TesselAdsSdk::ShowRewarded(
        [self, id](bool success) {
            if (!success) return;
            // UnlockItemComplete acts on the current selection, so it serves only while that is
            // still the rewarded item.
            if (self && self->itemConfigSelected && self->itemConfigSelected->id == id) {
                self->UnlockItemComplete();
                return;
            }
            // If item 3 was tapped and item 5 is selected by now, 3 is unlocked and used while the
            // panel stays on 5. It is still redrawn, as putting 3 in use can change which buttons
            // 5 needs.
            GameData::Get().UseOrUnlockItem(id);
            if (self) self->DisplayInfo();
        },
        PLACEMENT_BUY_REWARDED, {});
}

void PopupBag::OnCloseclick() {
    Close();
}

}  // namespace Game
