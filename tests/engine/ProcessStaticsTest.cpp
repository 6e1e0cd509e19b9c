// Process-wide state returns to its first-start value with each outermost World, and a
// World made inside another leaves the outer one's state alone.
#include "engine/ProcessStatics.h"

#include "engine/World.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

int counter = 0;
const ProcessStatics::Registrar resetCounter([] { counter = 0; });

TEST(ProcessStaticsTest, AWorldStartsAndEndsWithTheFirstStartValues) {
    counter = 3;
    {
        World world;
        EXPECT_EQ(counter, 0) << "a new world starts as a fresh process would";
        counter = 5;
    }
    EXPECT_EQ(counter, 0) << "expected the world's end to reset what it left";
}

TEST(ProcessStaticsTest, ANestedWorldLeavesTheOuterWorldsStateAlone) {
    World outer;
    counter = 5;
    {
        World inner;
        EXPECT_EQ(counter, 5) << "expected the outer world's value inside a nested world";
        EXPECT_EQ(&World::Current(), &inner);
        counter = 6;
    }
    EXPECT_EQ(counter, 6) << "expected the nested world's end to leave the state alone";
    EXPECT_EQ(&World::Current(), &outer);
}

}  // namespace
}  // namespace Engine
