// The bag's item cell.
#include "game/ItemBag.h"

#include "framework/ClickBinding.h"
#include "game/AppUtils.h"
#include "game/GameData.h"
#include "game/PopupBag.h"
#include "game/TapShake.h"

#include "engine/GameObject.h"

namespace Game {

void ItemBag::Awake() {
    EventBehaviour::Awake();
    TesselCommon::BindClick(*btnSelect, *this, &ItemBag::OnSelectClick);
    // A locked cell takes no selection; it answers a tap with a shake.
    Engine::GameObject& cell = btnSelect->GetGameObject();
    TapShake* shake = cell.GetComponent<TapShake>();
    if (!shake) shake = cell.AddComponent<TapShake>();
    const Engine::Handle<TapShake> shakeLater(shake);
    btnSelect->SetRefusedTapListener([shakeLater] {
        if (shakeLater) shakeLater->Shake();
    });
}

void ItemBag::OnSelectClick() {
    if (!itemConfig) return;
    const GameData& data = GameData::Get();
    if (data.IsUnlocked(itemConfig->id) || data.IsNextUnlock(itemConfig->id))
        PopupBag::INSTANCE().SelectItem(*itemConfig, *this);
}

void ItemBag::Init(const ItemConfig& item) {
    itemConfig = item;
    DisplayInfo();
}

void ItemBag::DisplayInfo() {
    if (!itemConfig) return;
    textName->SetText(itemConfig->name);
    imgIcon->SetSprite(itemConfig->icon);
    if (imgIcon->GetSprite()) imgIcon->SetNativeSize();
    textPrice->SetText(AppUtils::FormatSortNumber(itemConfig->priceCoin));

    const GameData& data = GameData::Get();
    const bool unlocked = data.IsUnlocked(itemConfig->id);
    const bool next = IsOnSale();
    const bool inUse = data.IsUsed(itemConfig->id);
    imgBg->SetColor(next ? colorNextUnlock : inUse ? colorEquipped : colorNormal);
    owner->SetActive(unlocked && !inUse);
    selected->SetActive(inUse);
    price->SetActive(next);
    locked->SetActive(!unlocked && !next);
    // Out of reach: the icon in shadow.
    imgIcon->SetColor(unlocked || next ? glm::vec4(1.f) : LOCKED_ICON_TINT);
    btnSelect->SetInteractable(unlocked || next);
}

bool ItemBag::IsOnSale() const {
    // The item after the one in use is for sale only when it is not owned yet (an older
    // item may be in use).
    const GameData& data = GameData::Get();
    return data.IsNextUnlock(itemConfig->id) && !data.IsUnlocked(itemConfig->id);
}

void ItemBag::Select(bool select) {
    if (!itemConfig) return;
    const GameData& data = GameData::Get();
    if (data.IsUsed(itemConfig->id))
        imgBg->SetColor(colorEquipped);
    else if (select)
        imgBg->SetColor(colorSelect);
    else
        imgBg->SetColor(IsOnSale() ? colorNextUnlock : colorNormal);
}

void ItemBag::EventUseItem(const UseItemEvent&) {
    DisplayInfo();
}

}  // namespace Game
