// The --stats figures: nearest-rank frame-time percentiles and draw calls per frame.
#include "platform/desktop/FrameStats.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(FrameStatsTest, PercentilesAreNearestRankAndDrawCallsAverage) {
    Platform::FrameStats stats;
    EXPECT_EQ(stats.GetFrameTimePercentileMs(50), 0.0) << "no frames yet";
    // 100 frames of 1..100 ms, recorded out of order.
    for (int i = 100; i >= 1; --i) stats.Record(i / 1000.0, i % 2 == 0 ? 10 : 20);
    struct Case {
        double percent;
        double ms;
    };
    for (const Case& c :
         {Case{50, 50}, Case{95, 95}, Case{99, 99}, Case{100, 100}, Case{0, 1}, Case{150, 100}})
        EXPECT_NEAR(stats.GetFrameTimePercentileMs(c.percent), c.ms, 1e-9) << "p" << c.percent;
    EXPECT_EQ(stats.GetFrameCount(), 100);
    EXPECT_DOUBLE_EQ(stats.GetMeanDrawCalls(), 15.0);
    EXPECT_EQ(stats.GetMaxDrawCalls(), 20);
    EXPECT_GT(Platform::FrameStats::GetPeakResidentKilobytes(), 0);
    EXPECT_NE(stats.Describe().find("p95 95.00 ms"), std::string::npos) << stats.Describe();
}

TEST(FrameStatsTest, MainThreadCpuPercentilesOfAllAndOfOurCode) {
    Platform::FrameStats stats;
    for (int i = 1; i <= 100; ++i) stats.Record(0.016, 5, i / 1000.0, i / 10000.0);
    EXPECT_NEAR(stats.GetCpuPercentileMs(50, false), 50.0, 1e-9);
    EXPECT_NEAR(stats.GetCpuPercentileMs(95, true), 9.5, 1e-9);
    EXPECT_NE(stats.Describe().find("our code p50 5.000 ms"), std::string::npos)
        << stats.Describe();
    const double before = Platform::FrameStats::GetThreadCpuSeconds();
    volatile double sink = 0.0;
    for (int i = 0; i < 2000000; ++i) sink = sink + i * 0.5;
    EXPECT_GT(Platform::FrameStats::GetThreadCpuSeconds(), before) << "the thread's CPU clock runs";
}

TEST(FrameStatsRingTest, KeepsTheLatestFramesOnceFull) {
    Platform::FrameStats stats;
    for (size_t i = 0; i < Platform::FrameStats::MAX_SAMPLES; ++i)
        stats.Record(0.100, 1);  // slow frames
    for (size_t i = 0; i < Platform::FrameStats::MAX_SAMPLES; ++i)
        stats.Record(0.010, 3);  // then fast ones
    EXPECT_EQ(stats.GetFrameCount(), static_cast<int>(2 * Platform::FrameStats::MAX_SAMPLES));
    EXPECT_DOUBLE_EQ(stats.GetFrameTimePercentileMs(99), 10.0) << "only the latest frames count";
    EXPECT_DOUBLE_EQ(stats.GetMeanDrawCalls(), 2.0) << "draw calls average over every frame";
}

}  // namespace
}  // namespace Engine
