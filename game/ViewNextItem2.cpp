// Showing the item after next.
#include "game/ViewNextItem2.h"

#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "game/ItemDisplay.h"

namespace Game {
namespace {

// Shows a copy of one item through ItemDisplay, or hides its object when there is none, with
// INSTANCE cleared by the registered reset.
const Engine::ProcessStatics::Registrar resetViewNextItem2([] { ViewNextItem2::INSTANCE.Reset(); });

}  // namespace

ViewNextItem2& ViewNextItem2::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(ViewNextItem2));
    return *INSTANCE;
}

void ViewNextItem2::Awake() {
    INSTANCE = this;
}

void ViewNextItem2::InitItem(const ItemConfig* item) {
    if (!item) {
        GetGameObject().SetActive(false);
        return;
    }
    // Copied first, so the labels are filled from the view's own item.
    itemConfig = *item;
    ItemDisplay::Show(*itemConfig, *textItemName, *textItemStrength, *imgIcon);
}

}  // namespace Game
