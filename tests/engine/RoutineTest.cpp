// Timed routines: each kind of wait, stopping by handle, and stopping with the owner.
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

// Holds one routine for each kind of wait. A routine sets done only after its last wait, so one
// that was stopped halfway leaves it false.
class Waiter : public Component {
public:
    std::vector<double> marks;  // game time at each resumption
    bool done = false;

    Routine WaitGame(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitForSeconds{seconds};
            marks.push_back(GetWorld().GetClock().GetTime());
        }
        done = true;
    }
    Routine WaitReal(float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        marks.push_back(GetWorld().GetClock().GetRealtimeSinceStartup());
        done = true;
    }
    Routine WaitFixed(int ticks) {
        for (int i = 0; i < ticks; ++i) co_await WaitForFixedUpdate{};
        done = true;
    }
    Routine WaitFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame{};
            // The frame number is stored as a double so that it can share marks with the routines
            // that record times.
            marks.push_back(static_cast<double>(GetWorld().GetClock().GetFrameCount()));
        }
        done = true;
    }
    // The routine keeps the pointer and reads it again at each check, so the flag has to outlive
    // the wait.
    Routine WaitFlag(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        done = true;
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    Routine NoWait() {
        done = true;
        // The co_return makes this function a coroutine although it never waits.
        co_return;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // The reference points into world, so world has to be declared first.
    Waiter& waiter = *world.CreateObject("waiter").AddComponent<Waiter>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

TEST_F(RoutineTest, GameSecondsResumeInTheFirstFrameAtOrPastTheTarget) {
    // Moves the clock off zero, so the target is shown to count from the moment the wait starts.
    world.Step(0.1f);
    waiter.StartRoutine(waiter.WaitGame(0.25f, 2));
    Frames(2);
    EXPECT_TRUE(waiter.marks.empty()) << "0.3 s have not passed yet (t = 0.3 < 0.1 + 0.25 = 0.35)";
    Frames(1);
    ASSERT_EQ(waiter.marks.size(), 1u);
    EXPECT_NEAR(waiter.marks[0], 0.4, 1e-6);
    Frames(3);
    EXPECT_TRUE(waiter.done);
    // The second wait counts from the actual resumption at 0.4, which makes its target 0.65 and
    // its frame 0.7. Counted from the first target, 0.35, it would have ended in the frame at 0.6.
    EXPECT_NEAR(waiter.marks[1], 0.7, 1e-6);
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScaleGameSecondsDoNot) {
    world.GetClock().SetTimeScale(0.f);
    waiter.StartRoutine(waiter.WaitReal(0.5f));
    Waiter& gameWaiter = *world.CreateObject("game").AddComponent<Waiter>();
    gameWaiter.StartRoutine(gameWaiter.WaitGame(0.5f, 1));
    // Six frames make 0.6 s, one frame more than needed, so rounding in the summed time cannot
    // decide the result.
    Frames(6);
    EXPECT_TRUE(waiter.done) << "real time runs at time scale 0";
    EXPECT_FALSE(gameWaiter.done) << "game time stands still at time scale 0";
}

TEST_F(RoutineTest, FixedTicksFollowGameTime) {
    waiter.StartRoutine(waiter.WaitFixed(5));
    Frames(4, 0.02f);
    EXPECT_FALSE(waiter.done);
    Frames(1, 0.02f);
    EXPECT_TRUE(waiter.done) << "expected one tick per 0.02 s frame";

    Waiter& longFrame = *world.CreateObject("long").AddComponent<Waiter>();
    longFrame.StartRoutine(longFrame.WaitFixed(5));
    // All five waits end within this one Step: a routine that waits again during a tick is resumed
    // by the next tick of the same frame.
    world.Step(0.1f);
    EXPECT_TRUE(longFrame.done) << "a 0.1 s frame carries five ticks";
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    waiter.StartRoutine(waiter.WaitFrames(3));
    Frames(3);
    // The count already reads 1 inside the first Step, so a routine started before it sees 1, 2
    // and 3.
    EXPECT_EQ(waiter.marks, (std::vector<double>{1, 2, 3}));
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    waiter.StartRoutine(waiter.WaitFlag(&flag));
    Frames(3);
    EXPECT_FALSE(waiter.done);
    flag = true;
    Frames(1);
    EXPECT_TRUE(waiter.done);
}

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    RoutineHandle h = waiter.StartRoutine(waiter.NoWait());
    // No Step has run yet, so the body must have run inside StartRoutine. The handle it returns
    // belongs to a routine that has already ended.
    EXPECT_TRUE(waiter.done);
    EXPECT_FALSE(world.GetScheduler().IsRunning(h));
}

TEST_F(RoutineTest, StopByHandleLeavesOthersRunning) {
    Waiter& other = *world.CreateObject("other").AddComponent<Waiter>();
    RoutineHandle stopped = waiter.StartRoutine(waiter.WaitGame(0.1f, 5));
    other.StartRoutine(other.WaitGame(0.1f, 5));
    Frames(2);
    waiter.StopRoutine(stopped);
    waiter.StopRoutine(stopped);  // a second stop is harmless
    // Twelve frames in all leave room for rounding to delay each 0.1 s wait by a frame: five waits
    // then take ten.
    Frames(10);
    EXPECT_FALSE(waiter.done);
    EXPECT_TRUE(other.done);
}

TEST_F(RoutineTest, StopsWithItsObject) {
    enum class End { Destroyed, Deactivated, ParentDeactivated };
    for (End end : {End::Destroyed, End::Deactivated, End::ParentDeactivated}) {
        SCOPED_TRACE(static_cast<int>(end));
        GameObject& parent = world.CreateObject("parent");
        GameObject& o = world.CreateObject("o", &parent.GetTransform());
        // A handle can still be tested after the object is destroyed, which the check further down
        // relies on. A plain reference could not.
        Handle<Waiter> w = o.AddComponent<Waiter>();
        w->StartRoutine(w->WaitGame(0.1f, 3));
        EXPECT_EQ(world.GetScheduler().GetRunningCount(), 1);
        if (end == End::Destroyed) world.Destroy(o);
        if (end == End::Deactivated) o.SetActive(false);
        // Here the object's own active flag is untouched, and the routine must stop because of the
        // parent alone.
        if (end == End::ParentDeactivated) parent.SetActive(false);
        Frames(5);
        EXPECT_EQ(world.GetScheduler().GetRunningCount(), 0);
        if (w) {
            EXPECT_TRUE(w->marks.empty()) << "no resumption after the object went inactive";
            // Both are switched on again, since either may be the one that was turned off.
            o.SetActive(true);
            parent.SetActive(true);
            Frames(5);
            EXPECT_FALSE(w->done) << "reactivation does not restart a stopped routine";
        }
        // Clears away this case's objects and lets a frame pass, so the next case starts without
        // them.
        world.Destroy(parent);
        Frames(1);
    }
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithOneErrorLine) {
    ::Testing::RecordingLogSink log;
    waiter.StartRoutine(waiter.Throws());
    // The exception is thrown after the first wait, so it arises inside Step and must not escape
    // from it. The further frames show that the failed routine is not resumed and logged again.
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Error, "routine failed"), 1);
    EXPECT_EQ(world.GetScheduler().GetRunningCount(), 0);
}

}  // namespace
}  // namespace Engine
