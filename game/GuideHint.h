// The hints of the first session, in the order a new player meets them: sell the strength
// once it would buy the next item, buy that item once the coins cover it, open the bag once
// two items are owned. Each is also a bit of the stored guide progress.
#pragma once

#include <cstdint>
#include <string_view>

namespace Game {

enum class GuideHint : std::uint8_t { None = 0, Sell = 1, Buy = 2, Bag = 4 };

// The hints in the order they are offered.
inline constexpr GuideHint GUIDE_HINTS[] = {GuideHint::Sell, GuideHint::Buy, GuideHint::Bag};
// Every hint's bit: the progress of a player who has been through them all.
inline constexpr std::int32_t GUIDE_ALL_LEARNED = 7;

// "sell", "buy", "bag" or "none", for the log and the driver's state.
constexpr std::string_view GuideHintName(GuideHint hint) {
    switch (hint) {
        case GuideHint::Sell:
            return "sell";
        case GuideHint::Buy:
            return "buy";
        case GuideHint::Bag:
            return "bag";
        case GuideHint::None:
            break;
    }
    return "none";
}

}  // namespace Game
