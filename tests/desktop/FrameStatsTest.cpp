// The --stats figures: nearest-rank frame-time percentiles (within the histogram's 0.2 %)
// over every frame of a run in a fixed amount of memory, and draw calls per frame.
#include "platform/desktop/FrameStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Engine {
namespace {

// Records frames of known length and checks the percentiles, means and counts read back from
// FrameStats, then the bucket arithmetic of TimeHistogram on its own. Durations go in as seconds
// and percentiles come out in milliseconds, hence the divisions by 1000 when recording. Percentile
// checks on recorded frames allow 0.2 % of the expected value, because a bucket's middle stands
// for the durations in it.
TEST(FrameStatsTest, PercentilesAreNearestRankAndDrawCallsAverage) {
    Platform::FrameStats stats;
    EXPECT_EQ(stats.GetFrameTimePercentileMs(50), 0.0) << "no frames yet";
    // 100 frames of 1..100 ms, recorded out of order.
    for (int i = 100; i >= 1; --i) stats.Record(i / 1000.0, i % 2 == 0 ? 10 : 20);
    struct Case {
        double percent;
        double ms;
    };
    // With 100 frames of 1 to 100 ms, rank and milliseconds coincide: p95 is the 95th shortest
    // frame, 95 ms. Percentages outside the range stop at the ends: 0 gives the shortest frame and
    // 150 the longest.
    for (const Case& c :
         {Case{50, 50}, Case{95, 95}, Case{99, 99}, Case{100, 100}, Case{0, 1}, Case{150, 100}})
        EXPECT_NEAR(stats.GetFrameTimePercentileMs(c.percent), c.ms, c.ms * 0.002)
            << "p" << c.percent;
    EXPECT_EQ(stats.GetFrameCount(), 100);
    // 50 even frames with 10 calls and 50 odd ones with 20: 1500 / 100 = 15.
    EXPECT_DOUBLE_EQ(stats.GetMeanDrawCalls(), 15.0);
    EXPECT_EQ(stats.GetMaxDrawCalls(), 20);
    EXPECT_GT(Platform::FrameStats::GetPeakResidentKilobytes(), 0);
    EXPECT_NE(stats.Describe().find("p95 95.0"), std::string::npos) << stats.Describe();
}

TEST(FrameStatsTest, MainThreadCpuPercentilesOfAllAndOfOurCode) {
    Platform::FrameStats stats;
    // Frame i uses i ms of CPU in all and i / 10 ms in our code, so p95 of our code is 9.5 ms.
    for (int i = 1; i <= 100; ++i) stats.Record(0.016, 5, i / 1000.0, i / 10000.0);
    EXPECT_NEAR(stats.GetCpuPercentileMs(50, false), 50.0, 50.0 * 0.002);
    EXPECT_NEAR(stats.GetCpuPercentileMs(95, true), 9.5, 9.5 * 0.002);
    EXPECT_NE(stats.Describe().find("our code p50 5.00"), std::string::npos) << stats.Describe();
    const double before = Platform::FrameStats::GetThreadCpuSeconds();
    volatile double sink = 0.0;
    // The volatile sink keeps the compiler from dropping the loop, so CPU time really passes
    // between the two readings.
    for (int i = 0; i < 2000000; ++i) sink = sink + i * 0.5;
    EXPECT_GT(Platform::FrameStats::GetThreadCpuSeconds(), before) << "the thread's CPU clock runs";
}

TEST(FrameStatsTest, ALongRunCountsEveryFrameInTheSameMemory) {
    Platform::FrameStats stats;
    constexpr int FRAMES = 1 << 20;                               // over four hours at 60 fps
    for (int i = 0; i < FRAMES / 2; ++i) stats.Record(0.100, 1);  // slow frames
    for (int i = 0; i < FRAMES / 2; ++i) stats.Record(0.010, 3);  // then fast ones
    EXPECT_EQ(stats.GetFrameCount(), FRAMES);
    EXPECT_NEAR(stats.GetFrameTimePercentileMs(25), 10.0, 0.02) << "the early frames count too";
    // Sorted, the fast half comes first, so p75 lies among the slow frames; had those early frames
    // been dropped, it would read 10 ms.
    EXPECT_NEAR(stats.GetFrameTimePercentileMs(75), 100.0, 0.2);
    EXPECT_DOUBLE_EQ(stats.GetMeanDrawCalls(), 2.0) << "draw calls average over every frame";
}

TEST(TimeHistogramTest, BucketsAreExactBelowAMillisecondAndWithinTwoPerMilleAbove) {
    using Platform::TimeHistogram;
    // Every bucket follows the one before, and each duration's bucket middle is close to it.
    std::size_t last = 0;
    // Every microsecond up to 5000, then strides of 997 to keep the loop short. A stride may jump
    // over buckets, so the check for skipped ones stops at 5000, and the last bucket is checked
    // separately after the loop.
    for (std::int64_t us = 0; us <= TimeHistogram::MAX_MICROSECONDS; us += us < 5000 ? 1 : 997) {
        const std::size_t b = TimeHistogram::BucketOf(us);
        ASSERT_GE(b, last) << us << " us";
        if (us < 5000) ASSERT_LE(b, last + 1) << us << " us: no bucket is skipped";
        last = b;
        const double middle = TimeHistogram::MiddleOf(b);
        if (us < TimeHistogram::EXACT_MICROSECONDS)
            ASSERT_EQ(middle, static_cast<double>(us));
        else
            ASSERT_NEAR(middle, static_cast<double>(us), static_cast<double>(us) * 0.002) << us;
    }
    EXPECT_EQ(TimeHistogram::BucketOf(TimeHistogram::MAX_MICROSECONDS), TimeHistogram::BUCKETS - 1);
    // Durations out of range count at the ends; none is lost.
    TimeHistogram h;
    // The percentiles below pin the low end at 0 and the high end at the maximum; for NaN only the
    // count is checked.
    for (const double seconds : {-1.0, 0.0, 1e9, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()})
        h.Add(seconds);
    EXPECT_EQ(h.GetCount(), 5);
    EXPECT_EQ(h.GetPercentileMs(0), 0.0);
    EXPECT_NEAR(h.GetPercentileMs(100), TimeHistogram::MAX_MICROSECONDS / 1000.0,
                TimeHistogram::MAX_MICROSECONDS / 1000.0 * 0.002);
    EXPECT_EQ(TimeHistogram().GetPercentileMs(50), 0.0) << "nothing added";
}

}  // namespace
}  // namespace Engine
