// The growth rule of the per-frame GL buffers: a store that holds the frame stays, one too
// small grows to half again the need, never below the floor, and never shrinks.
#include "platform/desktop/BufferGrowth.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr std::size_t FLOOR = 1024;

TEST(BufferGrowthTest, AStoreThatHoldsTheFrameStays) {
    EXPECT_EQ(Platform::GrownBufferBytes(4000, 4000, FLOOR), 4000u) << "an exact fit";
    EXPECT_EQ(Platform::GrownBufferBytes(4000, 10, FLOOR), 4000u)
        << "a smaller frame does not shrink it";
    EXPECT_EQ(Platform::GrownBufferBytes(0, 0, FLOOR), 0u) << "nothing to hold makes no store";
}

TEST(BufferGrowthTest, ATooSmallStoreGrowsToHalfAgainTheNeedAndAtLeastTheFloor) {
    EXPECT_EQ(Platform::GrownBufferBytes(0, 1, FLOOR), FLOOR);
    EXPECT_EQ(Platform::GrownBufferBytes(0, 682, FLOOR), FLOOR) << "half again is 1023";
    EXPECT_EQ(Platform::GrownBufferBytes(0, 684, FLOOR), 1026u);
    EXPECT_EQ(Platform::GrownBufferBytes(4000, 4001, FLOOR), 6001u);
}

}  // namespace
}  // namespace Engine
