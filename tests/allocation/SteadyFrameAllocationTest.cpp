// What the README promises of a steady frame: our code allocates nothing on the heap, in the
// game scene's step and in the render pass's CPU side, with and without the bag open. The
// program replaces the global operator new (tests/support/AllocationCounter.cpp), so these
// counts are exact; they are counted on the main thread only, where a frame runs.
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameRenderPlan.h"
#include "tests/support/SteadyLiftingGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int FRAMES = 120;

TEST(SteadyFrameAllocationTest, TheCounterSeesEveryAllocation) {
    Testing::AllocationCounter counter;
    auto one = std::make_unique<int>(1);
    EXPECT_EQ(counter.GetCount(), 1u);
    std::vector<int> grown(16);
    EXPECT_EQ(counter.GetCount(), 2u);
}

TEST(SteadyFrameAllocationTest, AGameFrameWhileLiftingAllocatesNothing) {
    Testing::SteadyLiftingGame game;
    const Testing::AllocationCounter counter;
    for (int i = 0; i < FRAMES; ++i) game.Step();
    EXPECT_EQ(counter.GetCount(), 0u) << "expected no allocation in " << FRAMES << " frames";
}

TEST(SteadyFrameAllocationTest, TheRenderPlanAllocatesNothingWithOrWithoutTheBag) {
    for (const bool bagOpen : {false, true}) {
        SCOPED_TRACE(bagOpen ? "the bag open" : "the game screen");
        Testing::GameRenderPlan plan(bagOpen);
        const Testing::AllocationCounter counter;
        for (int i = 0; i < FRAMES; ++i) plan.Plan();
        EXPECT_EQ(counter.GetCount(), 0u) << "expected no allocation in " << FRAMES << " plans";
        EXPECT_GT(plan.GetList().GetCommands().size(), 0u) << "the plan drew the screen";
        EXPECT_EQ(plan.FoundVeil(), bagOpen) << "the bag's veil, and none on the game screen";
    }
}

}  // namespace
