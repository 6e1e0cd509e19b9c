// The popups' templates, registered by path in the resources as designers would store
// them: the item bag and its cell, the upgrade popup, the two boost offers and the
// settings. Each template names its parts in a SceneFieldMap on its root ("PopupBag.btnEquip")
// so drivers and tools reach them as they reach the game screen's.
#pragma once

namespace Engine {
class Resources;
}

namespace Game {

class PopupTemplates {
public:
    static constexpr const char* ITEM_BAG_PATH = "Prefabs/Popup/ItemBag";

    // Registers the six templates and the popups' pictures ("UI/lock", ...).
    static void Register(Engine::Resources& resources);
};

}  // namespace Game
