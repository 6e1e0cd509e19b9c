// A test's seed: named in its failure messages, taken from LIFT_TEST_SEED to replay, and
// reaching the shared generator and every generator seeded through it, in each world.
#include "tests/support/TestSeed.h"

#include "engine/Random.h"
#include "engine/World.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Engine {
namespace {

// What a test meets: the shared generator's draws and a generator seeded through NewSeed.
std::vector<std::uint64_t> SeededDraws() {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint64_t>(Random::RangeInt(0, 1 << 30)));
    out.push_back(Random::NewSeed());
    return out;
}

class TestSeedTest : public ::testing::Test {
protected:
    ~TestSeedTest() override { ::unsetenv(::Testing::TestSeed::VARIABLE); }
};

TEST_F(TestSeedTest, AFailureNamesTheSeedAndHowToReplayIt) {
    ::setenv(::Testing::TestSeed::VARIABLE, "4242", 1);
    EXPECT_NONFATAL_FAILURE(
        {
            ::Testing::TestSeed seed;
            ADD_FAILURE() << "a failing check";
        },
        "random seed 4242 (replay: LIFT_TEST_SEED=4242)");
}

TEST_F(TestSeedTest, TheVariableReplaysTheDrawsInEveryWorld) {
    ::setenv(::Testing::TestSeed::VARIABLE, "20261225", 1);
    std::vector<std::uint64_t> first, second, restarted;
    {
        ::Testing::TestSeed seed;
        EXPECT_EQ(seed.Get(), 20261225u);
        World world;
        first = SeededDraws();
    }
    {
        World world;
        ::Testing::TestSeed seed;  // made after the world: the seed applies at once
        second = SeededDraws();
    }
    {
        ::Testing::TestSeed seed;
        { World before; }
        World restart;  // a second start of the same test replays as well
        restarted = SeededDraws();
    }
    EXPECT_EQ(second, first);
    EXPECT_EQ(restarted, first);
    World unseeded;
    EXPECT_NE(SeededDraws(), first) << "without a seed the clock seeds again";
}

TEST_F(TestSeedTest, ASeedThatIsNotANumberFailsAndAFreshOneIsUsed) {
    ::setenv(::Testing::TestSeed::VARIABLE, "12x", 1);
    EXPECT_NONFATAL_FAILURE({ ::Testing::TestSeed seed; },
                            "LIFT_TEST_SEED must be a whole number from 0 to 2^64 - 1, got '12x'");
}

}  // namespace
}  // namespace Engine
