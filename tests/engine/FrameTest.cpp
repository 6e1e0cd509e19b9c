// The frame loop around the components: app notices, key presses, the main-thread queue,
// network pollers, clocks, and finding objects.
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/IPreferenceBackend.h"
#include "engine/MainThreadQueue.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include "platform/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <atomic>
#include <chrono>
#include <thread>

namespace Engine {
namespace {

// Keeps each notice as a word, in order of arrival. Focus and pause each arrive through one
// callback with a flag, so the flag picks between two words.
struct NoticeListener : Component {
    std::vector<std::string> heard;
    void OnApplicationFocus(bool focus) override { heard.push_back(focus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

class CountingBackend : public IPreferenceBackend {
public:
    // Keeps a reference to the caller's counter, so that counter must outlive the world that owns
    // this back end.
    explicit CountingBackend(std::atomic<int>& writes) : writes(writes) {}
    PreferenceSnapshot Load() override { return {}; }
    // Reports success every time, so the store never sees a failed write in these tests.
    bool Write(const PreferenceSnapshot&) override {
        ++writes;
        return true;
    }

private:
    std::atomic<int>& writes;
};

TEST(FrameTest, NoticesReachActiveComponentsAndFlushTheStore) {
    // Declared before the world and so destroyed after it, which keeps the back end's reference
    // valid if the world writes during teardown.
    std::atomic<int> writes{0};
    WorldOptions options;
    options.preferenceBackend = std::make_unique<CountingBackend>(writes);
    World world(std::move(options));
    auto* listener = world.CreateObject("l").AddComponent<NoticeListener>();
    GameObject& hidden = world.CreateObject("hidden");
    auto* hiddenListener = hidden.AddComponent<NoticeListener>();
    hidden.SetActive(false);

    struct Case {
        AppNotice notice;
        const char* heard;
        bool flushes;
    };
    // All cases share one world and one listener. Each word differs from the one before it, so the
    // check made before the step can tell a new delivery from the last one.
    const Case cases[] = {
        {AppNotice::FocusLost, "blur", true}, {AppNotice::FocusGained, "focus", false},
        {AppNotice::Paused, "pause", true},   {AppNotice::Resumed, "resume", false},
        {AppNotice::Quitting, "quit", true},
    };
    for (const Case& c : cases) {
        // Gives the store an unsaved change before each notice, so that a flush has something to
        // write.
        world.GetPreferences().SetInt("k", static_cast<int>(c.notice));
        int before = writes;
        world.QueueNotice(c.notice);
        EXPECT_TRUE(listener->heard.empty() || listener->heard.back() != c.heard)
            << "delivered in the next frame";
        world.Step(0.016f);
        ASSERT_FALSE(listener->heard.empty());
        EXPECT_EQ(listener->heard.back(), c.heard);
        // Only the flushing notices are checked. For focus and resume the test leaves open whether
        // a write happens.
        if (c.flushes) {
            EXPECT_GT(writes.load(), before) << c.heard << " must flush the changed store";
        }
    }
    EXPECT_TRUE(hiddenListener->heard.empty()) << "inactive objects hear nothing";
}

// Keys reach the listeners in the next frame's input step, after its notices and before its
// taps; a listener that throws is logged and the next still hears the key; one removed by
// an earlier listener in the same delivery does not run.
TEST(FrameTest, KeysReachTheListenersInTheInputStepAfterTheNotices) {
    ::Testing::RecordingLogSink log;
    World world;
    std::vector<std::string> heard;
    auto* notices = world.CreateObject("l").AddComponent<NoticeListener>();
    // Reporting the last notice heard turns the order of notices and keys into text that can be
    // compared. The exception comes after the entry is made, so the delivery is still recorded.
    world.AddKeyListener([&](Key key) {
        heard.push_back(std::string("a:") + ToString(key) + " after " +
                        (notices->heard.empty() ? "nothing" : notices->heard.back()));
        throw std::runtime_error("bad key listener");
    });
    int second = 0;
    // Declared ahead of the second listener, which captures it by reference. The id is filled in
    // only when the third listener is added, before any key is delivered.
    int third = 0;
    second = world.AddKeyListener([&](Key key) {
        heard.push_back(std::string("b:") + ToString(key));
        // Runs in the middle of a delivery, when the third listener is next in line, so the change
        // must take effect for the key being delivered.
        world.RemoveKeyListener(third);
    });
    third = world.AddKeyListener([&](Key) { heard.push_back("c"); });
    // The key is queued before the notice on purpose: hearing "after blur" then shows that the
    // frame fixes the order, not the order of queueing.
    world.QueueKey(Key::F1);
    world.QueueNotice(AppNotice::FocusLost);
    EXPECT_TRUE(heard.empty()) << "delivered in the next frame";
    world.Step(0.016f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:f1 after blur", "b:f1"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "bad key listener"), 1);
    world.RemoveKeyListener(second);
    heard.clear();
    world.QueueKey(Key::Escape);
    world.Step(0.016f);
    // The second frame has no key queued, so a press that was not taken off the queue would show
    // up here as a second entry.
    world.Step(0.016f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:escape after blur"})) << "each press once";
}

TEST(FrameTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadInOrder) {
    World world;
    std::vector<int> order;
    std::thread::id mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    // The thread holds its own share of the queue but only references to the locals, so it must be
    // joined before they go out of scope.
    std::thread worker([queue = world.ShareMainThreadQueue(), &order, &allOnMain, mainThread] {
        for (int i = 0; i < 100; ++i)
            queue->Post([i, &order, &allOnMain, mainThread] {
                // The vector and the flag need no lock, because this inner function runs when the
                // main thread drains the queue and not on the worker that posts it.
                order.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            });
    });
    // Joining first means all 100 posts are in the queue before the frame, so one step is enough
    // to run them.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs until a frame drains the queue";
    world.Step(0.016f);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_TRUE(allOnMain);
}

TEST(FrameTest, AWaitForWorkEndsWhenAnotherThreadPosts) {
    MainThreadQueue queue;
    EXPECT_FALSE(queue.WaitForWork(std::chrono::milliseconds(0))) << "nothing is pending yet";
    // Either thread may get there first. If the post comes before the wait, the pending work lets
    // the wait return at once; if after, the post wakes it.
    std::thread worker([&queue] { queue.Post([] {}); });
    // The limit only guards against a hang: the post ends the wait.
    EXPECT_TRUE(queue.WaitForWork(std::chrono::minutes(1)));
    worker.join();
    // Empties the queue first, so the last wait has nothing pending and its false answer comes
    // from the closing alone.
    queue.Drain();
    queue.Close();
    EXPECT_FALSE(queue.WaitForWork(std::chrono::minutes(1)))
        << "a closed queue ends the wait, empty";
}

TEST(FrameTest, PostAfterTheWorldIsGoneIsDropped) {
    // This share keeps the queue object alive after the world is destroyed. The late Post
    // therefore reaches a valid but closed queue, and false tells the caller that the work was not
    // taken.
    std::shared_ptr<MainThreadQueue> queue;
    {
        World world;
        queue = world.ShareMainThreadQueue();
    }
    EXPECT_FALSE(queue->Post([] { FAIL() << "must never run"; }));
}

TEST(FrameTest, FailingPostedWorkAndPollersAreLoggedAndTheFrameGoesOn) {
    ::Testing::RecordingLogSink log;
    World world;
    int polls = 0;
    bool laterWorkRan = false;
    world.GetMainThreadQueue().Post([] { throw std::runtime_error("bad callback"); });
    world.GetMainThreadQueue().Post([&] { laterWorkRan = true; });
    // Added before the counting poller, so that one runs only if the exception stops here.
    // Throwing does not remove a poller: it runs in both frames, hence two "bad poll" lines
    // against one "bad callback".
    world.AddPoller([] { throw std::runtime_error("bad poll"); });
    int id = world.AddPoller([&] { ++polls; });
    world.Step(0.016f);
    world.RemovePoller(id);
    world.Step(0.016f);
    EXPECT_TRUE(laterWorkRan);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "bad callback"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "bad poll"), 2);
}

TEST(FrameTest, ClocksFollowTheTimeScale) {
    World world;
    Clock& clock = world.GetClock();
    world.Step(0.5f);
    clock.SetTimeScale(0.f);
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(clock.GetDeltaTime(), 0.f);
    EXPECT_FLOAT_EQ(clock.GetUnscaledDeltaTime(), 0.5f);
    clock.SetTimeScale(2.f);
    world.Step(0.5f);
    // Game time is 0.5 x 1 + 0.5 x 0 + 0.5 x 2 = 1.5. Real time is three frames of 0.5, also 1.5,
    // so the equal totals are a coincidence of the chosen scales.
    EXPECT_DOUBLE_EQ(clock.GetTime(), 1.5);
    EXPECT_DOUBLE_EQ(clock.GetRealtimeSinceStartup(), 1.5);
    clock.SetTimeScale(-1.f);
    EXPECT_FLOAT_EQ(clock.GetTimeScale(), 0.f) << "negative scales count as 0";
    world.Step(-1.f);
    EXPECT_DOUBLE_EQ(clock.GetRealtimeSinceStartup(), 1.5) << "negative frame durations count as 0";

    clock.SetTimeScale(1.f);
    // Stopping is separate from the scale: the scale stays 1, so game time resumes at normal speed
    // once the stop is lifted, going from 1.5 to 2.0.
    clock.SetGameTimeStopped(true);  // the app in the background
    world.Step(0.5f);
    EXPECT_DOUBLE_EQ(clock.GetTime(), 1.5) << "game time stands still";
    EXPECT_DOUBLE_EQ(clock.GetRealtimeSinceStartup(), 2.0) << "real time goes on";
    clock.SetGameTimeStopped(false);
    world.Step(0.5f);
    EXPECT_DOUBLE_EQ(clock.GetTime(), 2.0);
}

TEST(FrameTest, ExtremeTimeScalesAndFrameTimesStayBounded) {
    // The first three rows strain the scale and the last three the frame time. An infinite scale
    // is capped while NaN becomes 0. In the fourth row, 100 times the largest float would overflow
    // to infinity if multiplied as floats.
    const struct {
        float scale, dt;
        float expectedScale;
    } cases[] = {
        {1e30f, 1.f / 60, Clock::MAX_TIME_SCALE},
        {std::numeric_limits<float>::infinity(), 1.f, Clock::MAX_TIME_SCALE},
        {std::numeric_limits<float>::quiet_NaN(), 1.f, 0.f},
        {100.f, std::numeric_limits<float>::max(), 100.f},
        {1.f, std::numeric_limits<float>::infinity(), 1.f},
        {1.f, std::numeric_limits<float>::quiet_NaN(), 1.f},
    };
    for (const auto& c : cases) {
        // A new clock for each case keeps one row's accumulated time out of the next.
        Clock clock;
        clock.SetTimeScale(c.scale);
        EXPECT_EQ(clock.GetTimeScale(), c.expectedScale) << c.scale;
        clock.BeginFrame(c.dt);
        EXPECT_TRUE(std::isfinite(clock.GetTime())) << c.scale << " x " << c.dt;
        EXPECT_TRUE(std::isfinite(clock.GetDeltaTime())) << c.scale << " x " << c.dt;
        EXPECT_LE(clock.TakeFixedTicks(), Clock::MAX_FIXED_TICKS_PER_FRAME);
        // Asks for a frame worth one fixed tick of game time by dividing the scale back out. With
        // a tick backlog carried over, more than one would come due. The max keeps the divisor at
        // 1 or more, which avoids dividing by a scale of 0.
        clock.BeginFrame(Clock::FIXED_DELTA_TIME / std::max(clock.GetTimeScale(), 1.f));
        EXPECT_LE(clock.TakeFixedTicks(), 1) << "the excess of a capped frame is dropped";
    }
}

TEST(FrameTest, HeadlessHostRefusesARunOfMoreFramesThanItCanCount) {
    ::Testing::RecordingLogSink log;
    Platform::HeadlessHost host{Platform::HeadlessHostOptions{}};
    // At the 60 frames a second seen below, 1.5e17 seconds is 9e18 frames, which is close to but
    // still under the signed 64-bit limit of about 9.22e18. It must be refused as well, without
    // running a single frame.
    for (double seconds : {1e30, 1.5e17, std::numeric_limits<double>::infinity()}) {
        host.RunSeconds(seconds);
        EXPECT_EQ(host.GetWorld().GetClock().GetFrameCount(), 0u) << seconds;
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "more than one call runs"), 3);
    // The host stays usable after a refusal: 0.5 s at 60 frames a second is 30 frames.
    host.RunSeconds(0.5);
    EXPECT_EQ(host.GetWorld().GetClock().GetFrameCount(), 30u);
}

TEST(FrameTest, FindByNameAndTypeSeeOnlyActiveObjectsByDefault) {
    struct Tag : Component {};
    World world;
    GameObject& a = world.CreateObject("a");
    a.AddComponent<Tag>();
    GameObject& b = world.CreateObject("b", &a.GetTransform());
    b.AddComponent<Tag>();
    GameObject& hidden = world.CreateObject("hidden");
    hidden.AddComponent<Tag>();
    hidden.SetActive(false);

    EXPECT_EQ(world.Find("b"), &b);
    EXPECT_EQ(world.Find("hidden"), nullptr);
    EXPECT_EQ(world.FindFirstOfType<Tag>(), a.GetComponent<Tag>());
    // The default count covers a and b; passing true adds the hidden object's component for 3.
    EXPECT_EQ(world.CountOfType<Tag>(), 2);
    EXPECT_EQ(world.CountOfType<Tag>(true), 3);
    // No step follows, so b still exists at the next check. Lookups skip it from the moment it is
    // marked.
    world.Destroy(b);
    EXPECT_EQ(world.Find("b"), nullptr) << "an object on its way out is not found";
}

TEST(FrameTest, ChildrenKeepSiblingOrder) {
    World world;
    GameObject& parent = world.CreateObject("p");
    for (const char* n : {"x", "y", "z"}) world.CreateObject(n, &parent.GetTransform());
    Transform& t = parent.GetTransform();
    // The order x, y, z becomes y, z, x, because index 100 is cut to the last place, 2. Moving x
    // back to 0 restores x, y, z, which leaves y at index 1.
    t.GetChild(0)->SetSiblingIndex(100);
    EXPECT_EQ(t.GetChild(2)->GetGameObject().GetName(), "x")
        << "an index past the last puts it last";
    t.GetChild(2)->SetSiblingIndex(0);
    EXPECT_EQ(t.GetChild(0)->GetGameObject().GetName(), "x");
    EXPECT_EQ(t.GetChild(1)->GetSiblingIndex(), 1);
    // Putting a parent under its own child would close a loop in the tree, so the call throws.
    EXPECT_THROW(parent.GetTransform().SetParent(t.GetChild(0)), std::invalid_argument);
}

}  // namespace
}  // namespace Engine
