// The display-only view of the item two places after the one in use: name, strength and
// icon, no price and no buttons. Main thread only.
#pragma once

#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "framework/EventBehaviour.h"
#include "game/ItemConfig.h"

#include <optional>

namespace Game {

class ViewNextItem2 : public TesselCommon::EventBehaviour {
public:
    // The view that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<ViewNextItem2> INSTANCE;

    // INSTANCE; throws Engine::MissingObjectError when there is none.
    static ViewNextItem2& Get();
    static bool Exists() { return INSTANCE.IsAlive(); }

    // --- set in the scene
    Engine::Handle<Engine::Image> imgIcon;
    Engine::Handle<Engine::Label> textItemName;
    Engine::Handle<Engine::Label> textItemStrength;
    Engine::Handle<Engine::Label> textPriceCoin;  // part of the layout; never written here

    // The item shown; none until InitItem first brings one.
    std::optional<ItemConfig> itemConfig;

    // Becomes INSTANCE only: this view listens to no bus event, so it binds nothing.
    void Awake() override;

    // With an item: keeps a copy and shows its name, strength and icon. With nullptr: hides
    // the view's object and keeps the former item. Never shows the view again. Throws
    // Engine::MissingObjectError when a label or the icon is missing.
    void InitItem(const ItemConfig* item);
};

}  // namespace Game
