// The engine's shared random numbers: ranges, seeding and the reset between worlds.
#include "engine/Random.h"

#include "engine/World.h"
#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

// Enough that the spread checks hold in practice: the chance that no draw falls in a given
// hundredth of the range is 0.99 to the power 20000.
constexpr int DRAWS = 20000;

TEST(RandomTest, FloatDrawStaysBetweenItsEndsInEitherOrder) {
    World world;
    // A fixed seed gives the same draws on every run.
    Random::Seed(7);
    struct Case {
        float a, b;
    };
    for (const Case c :
         {Case{0.f, 1.f}, Case{2.f, -3.f}, Case{0.1f, 0.3f}, Case{-1e30f, 1e30f}, Case{5.f, 5.f}}) {
        const float low = std::min(c.a, c.b), high = std::max(c.a, c.b);
        // Both start at the opposite end, so the first draw replaces them. For the range 0..1 the
        // checks after the loop then need a draw of at most 0.01 and one of at least 0.99.
        float seenLow = high, seenHigh = low;
        for (int i = 0; i < DRAWS; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_TRUE(v >= low && v <= high)
                << "expected " << low << ".." << high << ", got " << v;
            seenLow = std::min(seenLow, v);
            seenHigh = std::max(seenHigh, v);
        }
        // Spread over the range, not stuck near one end.
        EXPECT_LE(seenLow, low + (high - low) * 0.01f) << c.a << ", " << c.b;
        EXPECT_GE(seenHigh, high - (high - low) * 0.01f) << c.a << ", " << c.b;
    }
    // An end that is not a number gives NaN, not some arbitrary value.
    EXPECT_TRUE(std::isnan(Random::Range(std::nanf(""), 1.f)));
}

TEST(RandomTest, IntDrawCoversItsHalfOpenRange) {
    ::Testing::TestSeed seed;  // the counts are of random draws
    World world;
    std::array<int, 5> counts{};
    for (int i = 0; i < DRAWS; ++i) {
        const int v = Random::RangeInt(-2, 3);
        ASSERT_TRUE(v >= -2 && v < 3) << "got " << v;
        // Shifts -2..2 onto the indexes 0..4.
        ++counts[static_cast<std::size_t>(v + 2)];
    }
    // About 4000 draws per value are expected, and the limit is half of that, 2000.
    for (int n : counts) EXPECT_GT(n, DRAWS / 5 / 2) << "each value about a fifth of the time";
    // An empty or reversed range answers its first argument.
    EXPECT_EQ(Random::RangeInt(4, 4), 4);
    EXPECT_EQ(Random::RangeInt(4, 1), 4);
}

std::vector<float> RangeDraws() {
    std::vector<float> out;
    for (int i = 0; i < 8; ++i) out.push_back(Random::Range(0.f, 1000.f));
    return out;
}

TEST(RandomTest, SeedRepeatsAndANewWorldReseeds) {
    std::vector<float> first;
    {
        World world;
        Random::Seed(42);
        first = RangeDraws();
        Random::Seed(42);
        EXPECT_EQ(RangeDraws(), first);
        // Puts the generator back at the start of the sequence. Without this, the next world's
        // draws would differ from the first ones even if it did not reseed.
        Random::Seed(42);
    }
    World next;  // a fresh start: the generator is seeded from the clock again
    EXPECT_NE(RangeDraws(), first);
}

}  // namespace
}  // namespace Engine
