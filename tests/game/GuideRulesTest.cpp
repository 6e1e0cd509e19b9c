// Which first-session hint is due, for what the player has learned and what the screen holds.
#include "game/GuideRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Game {
namespace {

// Checks the choice of hint as a table: each row gives the hints already learned and the state of
// the game, and names the hint expected. The learned hints are separate bits, so rows join them
// with |. The rows fix an order: the sale hint when there is something to sell and it would cover
// the price, then the buy hint, then the bag hint. A covered screen silences them all.
constexpr std::int32_t SELL = 1, BUY = 2, BAG = 4;

TEST(GuideRulesTest, EachHintComesWhenItsMomentHasComeAndUntilItIsLearned) {
    struct Case {
        const char* what;
        std::int32_t learned;
        // A row sets the fields that matter to its case and leaves the others at their defaults.
        GuideRules::Situation now;
        GuideHint expected;
    };
    // Added in 64 bits, two of these would wrap to -2 and seem less than any price, so the row
    // with huge counts would lose its sale hint.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {"a new player with nothing",
         0,
         {.coin = 0, .saleValue = 0, .nextPrice = 50},
         GuideHint::None},
        {"the sale would not buy it yet",
         0,
         {.coin = 0, .saleValue = 49, .nextPrice = 50},
         GuideHint::None},
        {"the sale would buy it",
         0,
         {.coin = 0, .saleValue = 50, .nextPrice = 50},
         GuideHint::Sell},
        {"coins and sale together",
         0,
         {.coin = 30, .saleValue = 20, .nextPrice = 50},
         GuideHint::Sell},
        {"coins alone cover it: the buy hint first",
         0,
         {.coin = 60, .saleValue = 0, .nextPrice = 50},
         GuideHint::Buy},
        {"sold already, coins short",
         SELL,
         {.coin = 40, .saleValue = 20, .nextPrice = 50},
         GuideHint::None},
        {"sold, coins cover it",
         SELL,
         {.coin = 50, .saleValue = 0, .nextPrice = 50},
         GuideHint::Buy},
        {"sold and bought, two owned",
         SELL | BUY,
         {.coin = 0, .nextPrice = 150, .ownedItems = 2},
         GuideHint::Bag},
        {"sold and bought, one owned",
         SELL | BUY,
         {.coin = 0, .nextPrice = 150, .ownedItems = 1},
         GuideHint::None},
        {"a buy hint is before the bag hint",
         SELL,
         {.coin = 200, .nextPrice = 150, .ownedItems = 2},
         GuideHint::Buy},
        {"the bag opened early: never its hint",
         SELL | BUY | BAG,
         {.coin = 0, .nextPrice = 150, .ownedItems = 2},
         GuideHint::None},
        {"everything learned",
         SELL | BUY | BAG,
         {.coin = big, .saleValue = big, .nextPrice = 1, .ownedItems = 9},
         GuideHint::None},
        {"the last item in use: no sale or buy hint",
         0,
         {.coin = big, .saleValue = big, .nextPrice = std::nullopt, .ownedItems = 1},
         GuideHint::None},
        {"huge counts do not wrap",
         0,
         {.coin = big, .saleValue = big, .nextPrice = big},
         GuideHint::Sell},
        {"a popup or an ad covers the screen",
         0,
         {.coin = 0, .saleValue = 50, .nextPrice = 50, .covered = true},
         GuideHint::None},
        {"covered, with the bag due",
         SELL | BUY,
         {.ownedItems = 2, .covered = true},
         GuideHint::None},
    };
    // The names are compared, not the enum values, so that a failure prints readable hints.
    for (const Case& c : cases)
        EXPECT_EQ(GuideHintName(GuideRules::Pick(c.learned, c.now)), GuideHintName(c.expected))
            << c.what;
}

}  // namespace
}  // namespace Game
