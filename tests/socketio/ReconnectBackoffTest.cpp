// The reconnection delays: the reference client's formula, its ranges per attempt, the cap
// that holds after any number of failures, and a seeded generator that replays.
#include "server/socketio/ReconnectBackoff.h"

#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>

namespace SocketIo {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

struct Draw {
    int attempt;
    double r;
    long long expected;
};

TEST(ReconnectBackoffTest, TheFormulaSubtractsOnEvenTenthsAddsOnOddTenthsAndCaps) {
    // Draws that are exact binary fractions, so no rounding decides a case.
    const Draw cases[] = {
        {0, 0.0, 1000},           // no deviation
        {0, 0.0625, 1000 - 31},   // floor(10 r) = 0, even: minus floor(r x 0.5 x 1000)
        {0, 0.125, 1000 + 62},    // 1, odd: plus
        {0, 0.25, 1000 - 125},    // 2
        {0, 0.375, 1000 + 187},   // 3
        {0, 0.875, 1000 - 437},   // 8: near the bottom of 500..1500
        {0, 0.9375, 1000 + 468},  // 9: near the top
        {1, 0.5, 2000 + 500},    {1, 0.875, 2000 - 875},
        {2, 0.0, 4000},          {2, 0.875, 4000 - 1750},
        {2, 0.9375, 5000},                          // 4000 + 1875, capped
        {3, 0.875, 8000 - 3500}, {4, 0.875, 5000},  // 16000 - 7000, capped
        {1000, 0.0, 5000},  // no overflow after many failures: the cap holds
        {1000, 0.9375, 5000},    {2147483647, 0.875, 5000},
        {-1, 0.0, 1000},  // a count below zero is attempt 0
    };
    for (const Draw& d : cases) {
        SCOPED_TRACE(testing::Message() << "attempt " << d.attempt << ", r " << d.r);
        EXPECT_EQ(ReconnectBackoff::Delay(d.attempt, d.r, 1000ms, 5000ms, 0.5).count(), d.expected);
    }
    EXPECT_EQ(ReconnectBackoff::Delay(1, 0.9375, 1000ms, 5000ms, 0.0).count(), 2000)
        << "no randomisation: the base";
}

TEST(ReconnectBackoffTest, SeededDelaysStayInTheirRangesAndReplay) {
    Testing::TestSeed seed;
    struct Range {
        long long low, high;
    };
    const Range ranges[] = {{500, 1500}, {1000, 3000}, {2000, 5000}, {4000, 5000}, {5000, 5000}};
    ReconnectBackoff backoff(1000ms, 5000ms, 0.5, seed.Get());
    ReconnectBackoff replay(1000ms, 5000ms, 0.5, seed.Get());
    for (int round = 0; round < 200; ++round) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const long long delay = backoff.Next().count();
            EXPECT_EQ(replay.Next().count(), delay) << "the same seed gives the same delays";
            EXPECT_GE(delay, ranges[attempt].low) << "attempt " << attempt;
            EXPECT_LE(delay, ranges[attempt].high) << "attempt " << attempt;
        }
        for (int attempt = 5; attempt < 1100; ++attempt)
            ASSERT_EQ(backoff.Next().count(), replay.Next().count());
        EXPECT_EQ(backoff.Next().count(), 5000) << "capped, also after 1100 failures";
        replay.Next();
        EXPECT_EQ(backoff.GetAttempts(), 1101);
        backoff.Reset();
        replay.Reset();
        EXPECT_EQ(backoff.GetAttempts(), 0);
    }
}

}  // namespace
}  // namespace SocketIo
