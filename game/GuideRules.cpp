// The choice of the first-session hint.
#include "game/GuideRules.h"

namespace Game {
namespace {

bool IsDue(GuideHint hint, const GuideRules::Situation& now) {
    switch (hint) {
        case GuideHint::Sell:
            // Compared as a difference: the sum of two large counts could leave the range.
            return now.nextPrice && now.saleValue > 0 && now.saleValue >= *now.nextPrice - now.coin;
        case GuideHint::Buy:
            return now.nextPrice && now.coin >= *now.nextPrice;
        case GuideHint::Bag:
            return now.ownedItems >= 2;
        case GuideHint::None:
            break;
    }
    return false;
}

}  // namespace

bool GuideRules::IsLearned(std::int32_t learned, GuideHint hint) {
    return (learned & static_cast<std::int32_t>(hint)) != 0;
}

GuideHint GuideRules::Pick(std::int32_t learned, const Situation& now) {
    if (now.covered) return GuideHint::None;
    for (GuideHint hint : GUIDE_HINTS)
        if (!IsLearned(learned, hint) && IsDue(hint, now)) return hint;
    return GuideHint::None;
}

}  // namespace Game
