// Which first-session hint the screen shows, worked out from what the player has already
// done (the learned hints) and what the game looks like now. Pure: no world, no store.
#pragma once

#include "game/GuideHint.h"

#include <cstdint>
#include <optional>

namespace Game {

class GuideRules {
public:
    // What the hints look at, read from the game at one frame.
    struct Situation {
        std::int64_t coin = 0;
        // The coins the strength held now would sell for (the sale factor applied).
        std::int64_t saleValue = 0;
        // The price of the item after the one in use; none past the last item.
        std::optional<std::int64_t> nextPrice;
        // Distinct items owned, the first one included.
        std::int32_t ownedItems = 1;
        // Something covers the game screen: a popup or a full-screen advertisement.
        bool covered = false;
    };

    // The first hint, in GUIDE_HINTS order, that is not learned and whose moment has come:
    //  - Sell: the coins after selling now would cover the next item (and there is strength);
    //  - Buy: the coins cover the next item;
    //  - Bag: two items are owned.
    // None while the screen is covered, and once every hint is learned.
    static GuideHint Pick(std::int32_t learned, const Situation& now);
    static bool IsLearned(std::int32_t learned, GuideHint hint);
};

}  // namespace Game
