// Filling an item panel's name, strength and picture.
#include "game/ItemDisplay.h"

#include "game/AppUtils.h"

namespace Game {

void ItemDisplay::Show(const ItemConfig& item, Engine::Label& textItemName,
                       Engine::Label& textItemStrength, Engine::Image& imgIcon) {
    textItemName.SetText(item.name);
    textItemStrength.SetText(AppUtils::FormatNumber(item.strength));
    imgIcon.SetSprite(item.icon);
    // Without a sprite the image would log a second line for the same missing icon.
    if (imgIcon.GetSprite()) imgIcon.SetNativeSize();
}

}  // namespace Game
