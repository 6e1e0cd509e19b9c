// The item bag: every item of the configuration as a grid of cells, and a detail panel of
// the selected item from which an owned item is put in use, or the next item bought with
// coins or by a rewarded advertisement. Made anew from its template at each opening; it
// builds its grid when it wakes. Main thread only.
#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "framework/BasePopup.h"
#include "framework/ResourcePathAttribute.h"
#include "game/ItemConfig.h"

#include <optional>
#include <string>

namespace Game {

class ItemBag;

class PopupBag : public TesselCommon::BasePopup<PopupBag> {
public:
    static constexpr TesselCommon::ResourcePathAttribute RESOURCE_PATH{
        .name = "Prefabs/Popup/PopupBag", .siblingIndex = 100};
    // The rewarded unlock's placement.
    static constexpr const char* PLACEMENT_BUY_REWARDED = "Game_PopupBag_BtnBuyRewarded";

    // --- set in the template
    Engine::Handle<Engine::GameObject> gridParent;
    // The path of the cell template copied once per item.
    std::string itemBagModel;
    Engine::Handle<Engine::Image> iconItem;
    Engine::Handle<Engine::Label> textName;
    Engine::Handle<Engine::Label> textStrength;
    Engine::Handle<Engine::Label> textPrice;
    Engine::Handle<Engine::GameObject> equiped;
    Engine::Handle<Engine::Button> btnEquip;
    Engine::Handle<Engine::Button> btnBuyCoin;
    Engine::Handle<Engine::Button> btnBuyRewarded;
    Engine::Handle<Engine::Button> btnClose;

    // --- state
    std::optional<ItemConfig> itemConfigSelected;
    Engine::Handle<ItemBag> itemBagSelected;

    // Selects the item in use, builds one cell per item and attaches the buttons.
    void Awake() override;

    // A cell was tapped: highlights it and shows its item in the detail panel.
    void SelectItem(const ItemConfig& itemConfig, ItemBag& itemBag);
    // Redraws the detail panel for itemConfigSelected.
    void DisplayInfo();

    void OnBtnEquipClick();
    // The two ways to get the selected item; for an item owned already each only puts it
    // in use, taking no coins and showing no advertisement.
    void OnBtnBuyCoinClick();
    void OnBtnBuyRewardedClick();
    void OnCloseclick();
    // Unlocks the selected item, unless owned, and puts it in use.
    void UnlockItemComplete();

protected:
    void PopupShowBegin() override {}
    void PopupShowComplete() override {}
};

}  // namespace Game
