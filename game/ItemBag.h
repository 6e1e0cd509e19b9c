// One cell of the item bag: the item's icon, name and price, tinted and marked by its
// state (in use, owned, next to unlock, locked). A tap on an owned or the next item
// selects it in the bag's detail panel; locked cells take no taps. The cell redraws
// itself when the item in use changes. Main thread only.
#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "framework/EventBehaviour.h"
#include "framework/EventHandlerMethod.h"
#include "game/EventConst.h"
#include "game/ItemConfig.h"
#include "game/UseItemEvent.h"

#include <glm/vec4.hpp>

#include <optional>

namespace Game {

class ItemBag : public TesselCommon::EventBehaviour {
public:
    static constexpr glm::vec4 LOCKED_ICON_TINT{0.42f, 0.4f, 0.5f, 1.f};

    // --- set in the cell template
    Engine::Handle<Engine::Image> imgIcon;
    Engine::Handle<Engine::Image> imgBg;
    glm::vec4 colorNormal{1.f};
    glm::vec4 colorEquipped{1.f};
    glm::vec4 colorSelect{1.f};
    glm::vec4 colorNextUnlock{1.f};
    Engine::Handle<Engine::Label> textName;
    Engine::Handle<Engine::Label> textPrice;
    Engine::Handle<Engine::GameObject> price;     // the price tag: the next item only
    Engine::Handle<Engine::GameObject> owner;     // owned, not in use
    Engine::Handle<Engine::GameObject> selected;  // in use
    Engine::Handle<Engine::GameObject> locked;
    Engine::Handle<Engine::Button> btnSelect;

    // The item of this cell; none until Init.
    std::optional<ItemConfig> itemConfig;

    // Binds "USE_ITEM" and attaches the cell's tap.
    void Awake() override;

    // Keeps a copy of the item and draws the cell.
    void Init(const ItemConfig& item);
    // Redraws the cell from the progress record; nothing before Init.
    void DisplayInfo();
    // The background for selected or not; the item in use keeps its in-use tint.
    void Select(bool select);

    TESSEL_EVENT_HANDLER(ItemBag, EventUseItem,
                         TesselCommon::EventAttribute(EventConst::USE_ITEM, true));
    void EventUseItem(const UseItemEvent& evt);

private:
    void OnSelectClick();
    // Next to unlock and not owned: the price tag and the next-to-unlock tint.
    bool IsOnSale() const;
};

}  // namespace Game
