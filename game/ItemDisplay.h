// How the item panels show an item: its display name, its strength per lift as a whole
// number, and its picture at the picture's own size. Shared by the current-item panel and
// the next-item views.
#pragma once

#include "engine/Image.h"
#include "engine/Label.h"
#include "game/ItemConfig.h"

namespace Game {

class ItemDisplay {
public:
    // Writes `item`'s name and FormatNumber(strength) into the labels and shows its icon,
    // resized to the sprite's pixel size. An icon missing from the resources is logged by
    // the image ("UI: ...") and leaves it without a picture. Main thread only.
    static void Show(const ItemConfig& item, Engine::Label& textItemName,
                     Engine::Label& textItemStrength, Engine::Image& imgIcon);
};

}  // namespace Game
