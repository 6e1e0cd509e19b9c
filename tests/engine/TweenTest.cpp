// Tweens and delayed calls: values on schedule, clocks, stopping, weak targets, callbacks
// that start or stop others, and bad durations or values.
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>
#include <glm/gtx/string_cast.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
namespace {

// Runs tweens and delayed calls in fixed frames of 0.1 s, so that durations turn into frame counts
// that can be checked exactly. Each test starts work through the world's TweenManager, steps the
// world and compares the target's values, the number of callbacks and the count of tweens still
// running. Work begins in the frame after it was started, and a completion runs in the frame that
// reaches the duration; the expected numbers rest on that. The recording log shows which bad
// inputs and thrown exceptions are reported, and how often.
constexpr float TWEEN_DT = 0.1f;
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

std::string Show(glm::vec3 v) {
    return glm::to_string(v);
}

::testing::AssertionResult Near(glm::vec3 expected, glm::vec3 actual) {
    // A comparison with NaN is false, so a NaN component counts as not near and cannot pass
    // unnoticed.
    if (glm::all(glm::lessThan(glm::abs(expected - actual), glm::vec3(1e-4f))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << Show(expected) << ", got " << Show(actual);
}

class TweenTest : public ::testing::Test {
protected:
    // Steps frames of TWEEN_DT until `done` holds (at most `limit`); returns the frames stepped.
    template <typename Predicate>
    int StepUntil(Predicate done, int limit = 200) {
        int frames = 0;
        // The condition is tested before the first step, so one that already holds gives 0. One
        // that never holds gives the limit, which then fails the caller's comparison instead of
        // hanging the test.
        while (!done() && frames < limit) {
            world.Step(TWEEN_DT);
            ++frames;
        }
        return frames;
    }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(TWEEN_DT);
    }

    ::Testing::RecordingLogSink log;  // first: it outlives the world's teardown
    World world;
    // Bound to the world above, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    TweenManager& tweens = world.GetTweens();
};

// --- values on schedule

struct KindCase {
    const char* name;
    // A plain function rather than a member pointer: GCC's alignment check misreads calls
    // through member pointers held in a table.
    TweenHandle (*start)(TweenManager&, Transform&, glm::vec3, float, TweenOptions);
    glm::vec3 (*read)(const Transform&);
    glm::vec3 startValue;  // what `read` gives before the tween
};

// The three kinds run through the same test body; a row says how to start the tween and which
// value to read back.
const KindCase KIND_CASES[] = {
    {"Scale",
     [](TweenManager& m, Transform& t, glm::vec3 v, float d, TweenOptions o) {
         return m.Scale(t, v, d, std::move(o));
     },
     [](const Transform& t) { return t.GetLocalScale(); },
     {1.f, 1.f, 1.f}},
    // Under a parent at (10, 0, 0) with scale 2, the child's local (1, 1, 1) is world (12, 2, 2).
    {"Move",
     [](TweenManager& m, Transform& t, glm::vec3 v, float d, TweenOptions o) {
         return m.Move(t, v, d, std::move(o));
     },
     [](const Transform& t) { return t.GetPosition(); },
     {12.f, 2.f, 2.f}},
    {"MoveLocal",
     [](TweenManager& m, Transform& t, glm::vec3 v, float d, TweenOptions o) {
         return m.MoveLocal(t, v, d, std::move(o));
     },
     [](const Transform& t) { return t.GetLocalPosition(); },
     {1.f, 1.f, 1.f}},
};

TEST_F(TweenTest, EachKindReachesItsValueOnScheduleAndCompletesOnce) {
    for (const KindCase& c : KIND_CASES) {
        SCOPED_TRACE(c.name);
        GameObject& parent = world.CreateObject("parent");
        parent.GetTransform().SetLocalPosition({10.f, 0.f, 0.f});
        parent.GetTransform().SetLocalScale(glm::vec3(2.f));
        Transform& target = world.CreateObject("target", &parent.GetTransform()).GetTransform();
        target.SetLocalPosition({1.f, 1.f, 1.f});
        // Makes sure the table's start value is right, since the halfway check below is computed
        // from it.
        ASSERT_TRUE(Near(c.startValue, c.read(target)));

        const glm::vec3 to{5.f, -3.f, 7.f};
        int completions = 0;
        TweenOptions options{.ease = Ease::Linear, .onComplete = [&completions] { ++completions; }};
        TweenHandle h = c.start(tweens, target, to, 1.f, std::move(options));
        EXPECT_TRUE(tweens.IsRunning(h));

        StepFrames(4);
        // For Scale, x is 1 + (5 - 1) * 0.4 = 2.6; for Move, x is 12 + (5 - 12) * 0.4 = 9.2.
        EXPECT_TRUE(Near(c.startValue + (to - c.startValue) * 0.4f, c.read(target)))
            << "after 0.4 s of 1 s";
        EXPECT_EQ(completions, 0);

        // Together with the four frames above this makes ten, exactly the duration of 1 s.
        StepFrames(6);
        EXPECT_TRUE(Near(to, c.read(target))) << "after 1 s";
        if (std::string_view(c.name) != "Move") {  // world values go through the parent's matrix
            EXPECT_EQ(c.read(target), to) << "the end value is written exactly";
        }
        EXPECT_EQ(completions, 1) << "completes in the frame that reaches its duration";
        EXPECT_FALSE(tweens.IsRunning(h));

        // Someone else moving the target afterwards is not undone.
        target.SetLocalPosition({0.f, 0.f, 0.f});
        target.SetLocalScale(glm::vec3(3.f));
        // Read back after both changes, because Move reads a world value that depends on the
        // parent too.
        const glm::vec3 moved = c.read(target);
        StepFrames(3);
        EXPECT_EQ(c.read(target), moved);
        EXPECT_EQ(completions, 1) << "a completion runs once";
        world.Destroy(parent);
        // Destroyed objects go at the end of a frame, so one more step clears them before the next
        // kind starts.
        world.Step(TWEEN_DT);
    }
    EXPECT_EQ(tweens.GetRunningCount(), 0);
}

TEST_F(TweenTest, DefaultIsOutQuadOnGameTime) {
    Transform& t = world.CreateObject("t").GetTransform();
    t.SetLocalScale(glm::vec3(0.f));
    tweens.Scale(t, glm::vec3(1.f), 1.f);
    StepFrames(5);
    // Out-quad at half time: 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_TRUE(Near(glm::vec3(0.75f), t.GetLocalScale()))
        << "out-quad is three quarters of the way at half time";

    world.GetClock().SetTimeScale(0.f);
    // Two seconds of real time, far more than the half second the tween has left, so a tween on
    // real time would have ended.
    StepFrames(20);
    EXPECT_TRUE(Near(glm::vec3(0.75f), t.GetLocalScale()))
        << "game time stands still at time scale 0";
}

TEST_F(TweenTest, TimeModeDecidesWhetherTheTimeScaleApplies) {
    struct Case {
        TimeMode mode;
        float timeScale;
        int expectedFrames;  // frames of 0.1 s real time until a 1 s tween completes
    };
    // At scale 2 a frame adds 0.2 s of game time, so 1 s takes 5 frames; at 0.5 it adds 0.05 s and
    // takes 20. In real mode the count stays at 10, even at scale 0.
    const Case cases[] = {
        {TimeMode::Game, 1.f, 10}, {TimeMode::Game, 2.f, 5},  {TimeMode::Game, 0.5f, 20},
        {TimeMode::Real, 0.f, 10}, {TimeMode::Real, 2.f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "real time " << (c.mode == TimeMode::Real) << ", scale " << c.timeScale);
        world.GetClock().SetTimeScale(c.timeScale);
        world.Step(TWEEN_DT);  // the scale takes effect from the next frame
        Transform& t = world.CreateObject("t").GetTransform();
        bool done = false;
        tweens.MoveLocal(t, {1.f, 0.f, 0.f}, 1.f,
                         {.timeMode = c.mode, .onComplete = [&] { done = true; }});
        EXPECT_EQ(StepUntil([&] { return done; }), c.expectedFrames);
        EXPECT_EQ(t.GetLocalPosition(), glm::vec3(1.f, 0.f, 0.f));
    }
}

// Starts a tween and a delayed call from inside Update, in one chosen frame.
class StartsInUpdate : public Component {
public:
    std::uint64_t startFrame = 0;
    std::uint64_t completedFrame = 0;
    std::uint64_t calledFrame = 0;
    void Update(float) override {
        const std::uint64_t frame = GetWorld().GetClock().GetFrameCount();
        // Starts its work in one frame alone; without this test a new tween and a new call would
        // be added in each Update.
        if (frame != startFrame) return;
        TweenManager& tweens = GetWorld().GetTweens();
        tweens.Scale(GetTransform(), glm::vec3(2.f), 0.2f,
                     {.ease = Ease::Linear, .onComplete = [this] {
                          completedFrame = GetWorld().GetClock().GetFrameCount();
                      }});
        tweens.DelayedCall(0.f, [this] { calledFrame = GetWorld().GetClock().GetFrameCount(); });
    }
};

TEST_F(TweenTest, WhatStartsInAFrameBeginsInTheNextOne) {
    GameObject& o = world.CreateObject("o");
    auto* c = o.AddComponent<StartsInUpdate>();
    c->startFrame = 3;
    // The third step is the frame in which Update starts both, so the checks below look at the
    // world right after the start.
    StepFrames(3);
    EXPECT_EQ(o.GetTransform().GetLocalScale(), glm::vec3(1.f))
        << "no motion in the frame it was started in";
    EXPECT_EQ(c->calledFrame, 0u) << "a call without delay waits for the next frame";
    world.Step(TWEEN_DT);
    EXPECT_TRUE(Near(glm::vec3(1.5f), o.GetTransform().GetLocalScale()))
        << "0.1 s of 0.2 s into the tween";
    EXPECT_EQ(c->calledFrame, 4u);
    world.Step(TWEEN_DT);
    EXPECT_EQ(c->completedFrame, 5u)
        << "0.2 s at 0.1 s a frame is two frames after the start frame";
}

// --- delayed calls

TEST_F(TweenTest, DelayedCallRunsOnceOnRealTime) {
    struct Case {
        float delay;
        float timeScale;
        int expectedFrames;  // of 0.1 s until the call
    };
    // A delay shorter than a frame still takes one. The scales 0 and 4 must not change the count.
    // The 64 s case adds up 640 steps of 0.1, which binary floats cannot hold exactly, so a drift
    // in the sum would show as a count that is off by one.
    const Case cases[] = {
        {0.f, 1.f, 1},  {0.05f, 1.f, 1}, {0.1f, 1.f, 1}, {0.3f, 1.f, 3},
        {3.f, 1.f, 30}, {3.f, 0.f, 30},  {2.f, 4.f, 20}, {64.f, 1.f, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", scale " << c.timeScale);
        world.GetClock().SetTimeScale(c.timeScale);
        world.Step(TWEEN_DT);
        int calls = 0;
        TweenHandle h = tweens.DelayedCall(c.delay, [&] { ++calls; });
        // The limit is raised because the 640 frames of the longest case exceed the default of
        // 200.
        EXPECT_EQ(StepUntil([&] { return calls > 0; }, 1000), c.expectedFrames);
        EXPECT_FALSE(tweens.IsRunning(h));
        // A few more frames, in which a call that was not removed would run a second time.
        StepFrames(3);
        EXPECT_EQ(calls, 1);
    }
    // A delay of 0 is a valid request and is not warned about, unlike the bad durations tested
    // further down.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(TweenTest, CancelledDelayedCallNeverRuns) {
    int calls = 0;
    TweenHandle h = tweens.DelayedCall(1.f, [&] { ++calls; });
    // 0.9 s in, one frame before the call would run, so the stop comes at the last moment between
    // frames.
    StepFrames(9);
    EXPECT_TRUE(tweens.IsRunning(h));
    tweens.Stop(h);
    EXPECT_FALSE(tweens.IsRunning(h));
    StepFrames(20);
    EXPECT_EQ(calls, 0);
    tweens.Stop(h);  // again: harmless
    EXPECT_EQ(tweens.GetRunningCount(), 0);
}

TEST_F(TweenTest, DelayedCallMayScheduleTheNext) {
    // The ad back-off: each failure cancels the pending reload and schedules a longer one.
    std::vector<double> times;
    TweenHandle pending;
    // Kept in a named std::function because a lambda has no name for itself and this one has to
    // pass itself on.
    std::function<void()> reload = [&] {
        times.push_back(world.GetClock().GetRealtimeSinceStartup());
        if (times.size() < 3) {
            tweens.Stop(pending);  // the running call: already over, so nothing happens
            // The size is 1 after the first call and 2 after the second, so the delays are 1 s and
            // 2 s. The third call finds 3 entries and schedules nothing, which ends the chain.
            pending = tweens.DelayedCall(static_cast<float>(times.size()), reload);
        }
    };
    pending = tweens.DelayedCall(0.5f, reload);
    // 4 s in all, enough for the last call at 0.5 + 1 + 2 = 3.5 s.
    StepFrames(40);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.5, 1e-6);
    EXPECT_NEAR(times[1], 1.5, 1e-6);
    EXPECT_NEAR(times[2], 3.5, 1e-6);
}

// --- stopping

TEST_F(TweenTest, StopLeavesTheValueWhereItIsAndSkipsTheCompletion) {
    Transform& t = world.CreateObject("t").GetTransform();
    int completions = 0;
    TweenHandle h = tweens.MoveLocal(t, {10.f, 0.f, 0.f}, 1.f,
                                     {.ease = Ease::Linear, .onComplete = [&] { ++completions; }});
    StepFrames(3);
    tweens.Stop(h);
    const glm::vec3 stoppedAt = t.GetLocalPosition();
    // Three frames of a linear 1 s move to 10 give x = 3.
    EXPECT_TRUE(Near({3.f, 0.f, 0.f}, stoppedAt));
    StepFrames(20);
    EXPECT_EQ(t.GetLocalPosition(), stoppedAt);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tweens.IsRunning(h));

    // Stopping an ended tween and using an empty handle are both allowed and change nothing.
    tweens.Stop(h);
    tweens.Stop(TweenHandle{});
    EXPECT_FALSE(tweens.IsRunning(TweenHandle{}));
    EXPECT_EQ(tweens.GetRunningCount(), 0);
}

TEST_F(TweenTest, CallbackMayStopOthersThatFallDueInTheSameFrame) {
    // A popup shown again while closing: the show stops the close animation that would
    // destroy it. Here the first completion stops the second tween, due in the same frame.
    Transform& a = world.CreateObject("a").GetTransform();
    Transform& b = world.CreateObject("b").GetTransform();
    int bCompletions = 0;
    // Declared before the first tween so that its completion can capture it by reference; the
    // handle is filled in two lines below and read when the completion runs.
    TweenHandle hb;
    tweens.Scale(a, glm::vec3(2.f), 0.5f, {.onComplete = [&] { tweens.Stop(hb); }});
    hb = tweens.Scale(b, glm::vec3(2.f), 0.5f, {.onComplete = [&] { ++bCompletions; }});
    StepFrames(10);
    EXPECT_EQ(bCompletions, 0);
    EXPECT_EQ(a.GetLocalScale(), glm::vec3(2.f));
    // The first tween's completion runs before the second is advanced in that frame. So b keeps
    // its value from 0.4 s of 0.5 s: 1 + (1 - 0.2^2) = 1.96.
    EXPECT_NE(b.GetLocalScale(), glm::vec3(2.f)) << "b stops where it was before its last frame";
}

// --- callbacks that start more

TEST_F(TweenTest, CompletionMayChainTheNextTweenOnTheSameTarget) {
    // The coin burst: pop the scale in, then fly to the end point, then hide.
    GameObject& coin = world.CreateObject("coin");
    Transform& t = coin.GetTransform();
    t.SetLocalScale(glm::vec3(0.f));
    tweens.Scale(
        t, glm::vec3(0.8f), 0.3f, {.onComplete = [&] {
            // The callbacks hold references to locals of this test, which is fine because the
            // steps that run them are taken below, in the same scope.
            tweens.Move(t, {0.f, 100.f, 0.f}, 0.5f, {.onComplete = [&] { coin.SetActive(false); }});
            // Enough further starts to move the list while this callback runs.
            for (int i = 0; i < 100; ++i) tweens.DelayedCall(10.f, [] {});
        }});
    StepFrames(3);
    // Compared exactly: the end value is written as given, not computed from the curve.
    EXPECT_EQ(t.GetLocalScale(), glm::vec3(0.8f));
    EXPECT_EQ(t.GetPosition(), glm::vec3(0.f)) << "the chained move begins in the next frame";
    // The pop took three frames and the move takes five, from the fourth to the eighth. This stops
    // after the seventh, one frame before the coin is hidden.
    StepFrames(4);
    EXPECT_TRUE(coin.IsActiveSelf()) << "0.7 s in";
    world.Step(TWEEN_DT);
    EXPECT_EQ(t.GetPosition(), glm::vec3(0.f, 100.f, 0.f));
    EXPECT_FALSE(coin.IsActiveSelf()) << "the burst lasts 0.8 s";
    // The 100 calls due after 10 s are still waiting; both tweens have left the list.
    EXPECT_EQ(tweens.GetRunningCount(), 100);
}

TEST_F(TweenTest, NewerTweenOnTheSameValueWinsWithoutStoppingTheOlder) {
    // A floating text reused while still moving; and a camera given a new target mid-move.
    Transform& t = world.CreateObject("t").GetTransform();
    int olderCompletions = 0;
    tweens.MoveLocal(t, {0.f, 10.f, 0.f}, 0.5f,
                     {.ease = Ease::Linear, .onComplete = [&] { ++olderCompletions; }});
    StepFrames(2);
    // Two frames of a linear 0.5 s move: 10 * 0.2 / 0.5 = 4.
    EXPECT_TRUE(Near({0.f, 4.f, 0.f}, t.GetLocalPosition()));
    tweens.MoveLocal(t, {0.f, -10.f, 0.f}, 1.f, {.ease = Ease::Linear});
    world.Step(TWEEN_DT);
    // The newer tween begins from where the older one has just put the target (6) and,
    // advanced after it, decides the value: 6 + (-10 - 6) * 0.1.
    EXPECT_TRUE(Near({0.f, 4.4f, 0.f}, t.GetLocalPosition()));
    // These bring the older tween to five frames, its full 0.5 s, while the newer one is still
    // moving the target.
    StepFrames(2);
    EXPECT_EQ(olderCompletions, 1) << "the older one still completes";
    // Frames six to twelve: the newer tween has now run for 1 + 2 + 7 = 10 frames, its whole
    // second.
    StepFrames(7);
    EXPECT_EQ(t.GetLocalPosition(), glm::vec3(0.f, -10.f, 0.f));
}

// --- weak targets

TEST_F(TweenTest, DestroyedTargetOrOwnerEndsQuietly) {
    struct Case {
        const char* name;
        int framesBeforeDestroy;  // of the 1 s tween (or call) before Destroy is asked
    };
    const Case cases[] = {
        {"destroyed before it begins", 0},
        {"destroyed halfway", 5},
        {"destroy asked in the frame it would end", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = world.CreateObject("o");
        int callbacks = 0;
        tweens.Scale(o.GetTransform(), glm::vec3(2.f), 1.f, {.onComplete = [&] { ++callbacks; }});
        tweens.DelayedCall(
            1.f, [&] { ++callbacks; }, &o);
        StepFrames(c.framesBeforeDestroy);
        // In the last case the object is still there during the tenth frame, when both callbacks
        // would fall due. They must stay silent all the same: a target or owner whose destruction
        // has been asked for counts as gone.
        world.Destroy(o);  // in between frames: it goes at the end of the next one
        StepFrames(15);
        EXPECT_EQ(callbacks, 0);
        // Neither the tween nor the call may linger in the list after its object has gone.
        EXPECT_EQ(tweens.GetRunningCount(), 0);
    }

    // An owner that lives on gets its call, and a call without owner is not affected.
    GameObject& survivor = world.CreateObject("survivor");
    int calls = 0;
    tweens.DelayedCall(
        0.5f, [&] { ++calls; }, &survivor);
    // No owner is passed, so nothing but Stop or its due time ends this call.
    tweens.DelayedCall(0.5f, [&] { ++calls; });
    StepFrames(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << "quietly";
}

TEST_F(TweenTest, TargetDestroyedByAnEarlierCallbackInTheSamePass) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    int bCompletions = 0;
    tweens.Scale(a.GetTransform(), glm::vec3(2.f), 0.5f,
                 {.onComplete = [&] { world.DestroySceneObjects(); }});
    tweens.Scale(b.GetTransform(), glm::vec3(2.f), 0.5f, {.onComplete = [&] { ++bCompletions; }});
    StepFrames(10);
    EXPECT_EQ(bCompletions, 0) << "b was gone before its turn";
    EXPECT_EQ(world.GetRoots().size(), 0u);
}

// --- errors and bad input

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOthersGoOn) {
    Transform& t = world.CreateObject("Body").GetTransform();
    int later = 0;
    tweens.Scale(t, glm::vec3(2.f), 0.2f, {.onComplete = [] { throw std::runtime_error("boom"); }});
    tweens.DelayedCall(0.2f, [] { throw std::runtime_error("bang"); });
    // Started last on the same scale, so it is advanced after the tween that throws and its value
    // of 3 is the one that stays.
    tweens.Scale(t, glm::vec3(3.f), 0.2f, {.onComplete = [&] { ++later; }});
    StepFrames(5);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(t.GetLocalScale(), glm::vec3(3.f));
    EXPECT_EQ(log.Count(LogLevel::Error, "completion of a scale tween on 'Body' threw: boom"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "ENGINE: a delayed call threw: bang"), 1);
    // Counts errors of any text, so a callback that is run again after its exception would raise
    // the total above 2.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "each callback runs, and fails, once";
}

TEST_F(TweenTest, BadDurationIsLoggedAndEndsInTheNextFrame) {
    // Below zero, not a number and infinite both ways: none of them can be reached by adding up
    // frame times in a sensible way.
    const float durations[] = {-1.f, NAN_F, INF_F, -INF_F};
    for (float d : durations) {
        SCOPED_TRACE(testing::Message() << "duration " << d);
        // The counts below are per duration, so the messages of the previous round have to go
        // first.
        log.Clear();
        Transform& t = world.CreateObject("Popup").GetTransform();
        int completions = 0;
        int calls = 0;
        tweens.Scale(t, glm::vec3(0.f), d, {.onComplete = [&] { ++completions; }});
        tweens.DelayedCall(d, [&] { ++calls; });
        EXPECT_EQ(log.Count(LogLevel::Warning, "TWEEN: a scale tween on 'Popup' asked for"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "TWEEN: a delayed call asked for"), 1);
        world.Step(TWEEN_DT);
        // The end value is still applied and the completion still runs, as if the duration had
        // been very short. Code that waits for either is not left hanging.
        EXPECT_EQ(t.GetLocalScale(), glm::vec3(0.f));
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(TweenTest, NonFiniteTargetValueIsLoggedAndKeepsTheCurrentValue) {
    Transform& t = world.CreateObject("Camera").GetTransform();
    t.SetLocalPosition({1.f, 2.f, 3.f});
    bool done = false;
    // Just x is NaN, yet the whole target is dropped: y and z keep 2 and 3 instead of moving to 0.
    tweens.Move(t, {NAN_F, 0.f, 0.f}, 0.3f, {.onComplete = [&] { done = true; }});
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "TWEEN: a move tween on 'Camera' asked to reach (nan, 0, 0)"),
        1);
    // Three frames of 0.1 s are the tween's full duration, so it ends on its normal schedule and
    // not early.
    StepFrames(3);
    EXPECT_TRUE(done) << "the completion still runs, so whatever waits for it goes on";
    EXPECT_EQ(t.GetPosition(), glm::vec3(1.f, 2.f, 3.f));
}

}  // namespace
}  // namespace Engine
