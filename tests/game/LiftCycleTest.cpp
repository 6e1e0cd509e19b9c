// The lift cycle of the current-item panel: the rhythm of waiting and lifting, the bar, the
// credit at the middle of each lift, the lift button, the two boosts and their countdowns,
// and phases of length 0.
#include "engine/Clock.h"
#include "engine/MissingObjectError.h"
#include "engine/UISystem.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "sdk/RemoteConfig.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ItemPanelsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Game {
namespace {

using Testing::GameFixture;
using Testing::ItemPanelsScene;
using Testing::SmallConfig;

// The panel's state after one frame.
struct Sample {
    // The clock's frame count after the step, directly comparable with the entries in credits.
    std::uint64_t frame;
    // False means that a lift is under way; the cycle has no third state.
    bool waiting;
    // The bar's fill amount, from 0 for empty towards 1 for full.
    float fill;
    // The full length in seconds of the phase under way, not the time left in it.
    float maxTime;
};

// Runs the panel's cycle on a small configuration in which waiting (W) and lifting (L) both last 1
// s. Build wires the view to a callback that notes the frame of each credit; the tests then step
// the world, sample the panel and compare frame numbers. Phase starts are found from the samples
// by Begins, so most timing checks are differences of frames turned into seconds, with two frames
// of tolerance.
class LiftCycleTest : public GameFixture {
protected:
    void SetUp() override { Build(); }
    // Nothing in the scene may fail on the way (the engine logs escaped errors).
    void TearDown() override {
        for (const ::Testing::RecordingLogSink::Line& line : log.Lines())
            EXPECT_NE(line.level, Engine::LogLevel::Error) << line.text;
    }

    // Starts a world and builds the scene in it, then gives the panel item 0 and starts the cycle,
    // which opens with a waiting phase. SetUp has already called this once, so a test that wants
    // another configuration resets the scene first, because its pointers lead into the former
    // world. credits is not cleared here.
    void Build(const std::string& config = SmallConfig()) {
        StartWorld(config);
        scene = std::make_unique<ItemPanelsScene>(*world);
        view().InitItem(*GameConfig::Get().GetItemConfig(0));
        view().RunProgress([this] { credits.push_back(Frame()); });
    }

    ViewCurrentItem& view() { return ViewCurrentItem::Get(); }
    std::uint64_t Frame() const { return world->GetClock().GetFrameCount(); }
    float Fill() { return view().imgProgress->GetFillAmount(); }
    // Reads the state of the lifting layer, which is the rest state until the first lift.
    Engine::AnimatorStateInfo LiftAnimation() {
        return scene->character->animator->GetCurrentStateInfo(Character::LIFTING_LAYER);
    }

    // Steps `n` frames, sampling the panel after each.
    std::vector<Sample> Record(int n, float dt = FRAME) {
        std::vector<Sample> samples;
        for (int i = 0; i < n; ++i) {
            // The sample is taken after the step, so it shows the state at the end of the frame,
            // with a phase change of that same frame already in it.
            world->Step(dt);
            samples.push_back({Frame(), view().IsWaiting(), Fill(), view().GetCurrentMaxTime()});
        }
        return samples;
    }
    // Frames at whose end a phase of the given kind had just begun.
    static std::vector<std::uint64_t> Begins(const std::vector<Sample>& samples, bool waiting,
                                             bool waitingBefore) {
        std::vector<std::uint64_t> frames;
        bool previous = waitingBefore;
        for (const Sample& s : samples) {
            // A start is a sample of the wanted kind after one of the other kind. With
            // waitingBefore true and samples waiting, lifting, lifting, waiting, the lifting
            // starts are the second frame and the waiting starts the fourth. The waiting phase
            // already running before the first sample is not reported.
            if (s.waiting == waiting && previous != waiting) frames.push_back(s.frame);
            previous = s.waiting;
        }
        return frames;
    }
    // Callers pass differences of unsigned frame numbers, so the later frame must come first; the
    // other way round the difference would wrap to a huge value.
    static float Seconds(std::uint64_t frames) { return static_cast<float>(frames) * FRAME; }

    // Places the tap without stepping; the callers step the world afterwards for the panel to
    // react. A failed ASSERT here leaves just this helper, so the test body goes on after it.
    void TapLiftButton() {
        const Engine::TapResult tap = world->GetUI().TapObject("btnLifting");
        ASSERT_TRUE(tap.IsOk()) << tap.Describe();
    }

    std::unique_ptr<ItemPanelsScene> scene;
    std::vector<std::uint64_t> credits;
};

TEST_F(LiftCycleTest, UntouchedCycleWaitsLiftsCreditsAtTheMiddleAndRepeats) {
    EXPECT_TRUE(view().IsWaiting());
    EXPECT_EQ(view().GetCurrentMaxTime(), 1.f);
    // With both phases 1 s long, lifts begin at about 1 s and 3 s, the credits fall at about 1.5 s
    // and 3.5 s, and waiting begins again at about 2 s and 4 s.
    const std::vector<Sample> samples = Record(300);  // 5 s: W = L = 1

    const auto lifts = Begins(samples, false, true);
    // Passing true for the state before leaves out the opening waiting phase, so waits[i] is the
    // end of lifts[i] and the two lists pair up by index.
    const auto waits = Begins(samples, true, true);
    ASSERT_GE(lifts.size(), 2u);
    ASSERT_GE(waits.size(), 2u);
    ASSERT_GE(credits.size(), 2u);
    EXPECT_NEAR(Seconds(lifts[0]), 1.f, 2 * FRAME) << "the first lift begins after W";
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("lift " + std::to_string(i));
        EXPECT_NEAR(Seconds(credits[i] - lifts[i]), 0.5f, 2 * FRAME) << "credit at L/2";
        EXPECT_NEAR(Seconds(waits[i] - lifts[i]), 1.f, 2 * FRAME) << "waiting after L";
        if (i + 1 < lifts.size()) {
            EXPECT_NEAR(Seconds(lifts[i + 1] - waits[i]), 1.f, 2 * FRAME) << "then W again";
        }
    }
    EXPECT_EQ(credits.size(), lifts.size()) << "one credit per lift";

    // The cycle opens in a waiting phase, so the first lifting sample counts as the start of a
    // lift. lastFill then carries the bar from sample to sample, and the strict comparison also
    // rejects a bar that stands still for a frame.
    bool wasWaiting = true;
    float lastFill = 0.f;
    for (const Sample& s : samples) {
        if (s.waiting) {
            EXPECT_EQ(s.fill, 0.f) << "frame " << s.frame << ": the bar is empty while waiting";
        } else if (wasWaiting) {
            EXPECT_EQ(s.fill, 0.f) << "frame " << s.frame << ": a lift begins with an empty bar";
        } else {
            EXPECT_GT(s.fill, lastFill) << "frame " << s.frame << ": the bar rises during a lift";
        }
        wasWaiting = s.waiting;
        lastFill = s.fill;
    }
    // The frame before waits[0] is the last one still lifting. At 60 frames a second its bar must
    // be above 1 - 2/60, about 0.967.
    const auto lastOfFirstLift = std::find_if(
        samples.begin(), samples.end(), [&](const Sample& s) { return s.frame == waits[0] - 1; });
    EXPECT_GT(lastOfFirstLift->fill, 1.f - 2 * FRAME) << "the bar is (nearly) full at the end";
}

TEST_F(LiftCycleTest, EveryLiftPlaysTheCharactersLiftFromItsStart) {
    EXPECT_TRUE(LiftAnimation().IsName(CharacterRig::REST_STATE));
    // The direct call begins the lift at once, without a frame step, so the animation can be
    // checked right after it.
    view().CheckToLifting();
    EXPECT_TRUE(LiftAnimation().IsName(Character::LIFTING_STATE));
    // Half a second of a lift of 1 s, enough for the animation to have moved off its start.
    StepFrames(30);
    EXPECT_GT(LiftAnimation().normalizedTime, 0.f);
    while (!view().IsWaiting()) world->Step(FRAME);
    view().CheckToLifting();
    EXPECT_TRUE(LiftAnimation().IsName(Character::LIFTING_STATE));
    // No frame has passed since the call, so the time is exactly 0 unless the old playback was
    // simply left running.
    EXPECT_EQ(LiftAnimation().normalizedTime, 0.f) << "the next lift plays it again from 0";
}

TEST_F(LiftCycleTest, TapDuringWaitingLiftsInThatFrameAndTapDuringLiftChangesNothing) {
    // A quarter of the waiting second, so the lift seen below can come from the tap alone.
    StepSeconds(0.25f);
    TapLiftButton();
    world->Step(FRAME);
    EXPECT_FALSE(view().IsWaiting()) << "the tap frame begins the lift";
    // GetTime counts down: the lift starts at 1 s and the tap frame already takes 1/60 off,
    // leaving about 0.983.
    EXPECT_FLOAT_EQ(view().GetTime(), 1.f - FRAME) << "and that frame already counts for it";
    EXPECT_GT(Fill(), 0.f);
    EXPECT_FALSE(scene->controller->hand->IsActiveSelf()) << "the controller's tap handler ran";

    StepFrames(10);
    const float before = view().GetTime();
    const float animation = LiftAnimation().normalizedTime;
    TapLiftButton();
    world->Step(FRAME);
    EXPECT_FALSE(view().IsWaiting());
    // One frame less than before and no more: a lift begun again would have put the time back to
    // about 1.
    EXPECT_FLOAT_EQ(view().GetTime(), before - FRAME) << "a tap during a lift is ignored";
    EXPECT_EQ(view().GetCurrentMaxTime(), 1.f);
    EXPECT_GT(LiftAnimation().normalizedTime, animation) << "the lift was not begun again";
    StepSeconds(1.f);
    EXPECT_EQ(credits.size(), 1u) << "and not queued either";
}

TEST_F(LiftCycleTest, OneLongFrameCreditsOnceAndBeginsWaitingInThatFrame) {
    view().CheckToLifting();
    // One step of 3 s passes both the credit point at 0.5 s and the end at 1 s. The 2 s left over
    // are not carried into the next phase, which starts with its full second.
    world->Step(3.f);
    EXPECT_EQ(credits.size(), 1u);
    EXPECT_TRUE(view().IsWaiting());
    EXPECT_EQ(view().GetTime(), 1.f);
    EXPECT_EQ(Fill(), 0.f);
}

// The configuration with one text replaced.
std::string ConfigWith(const std::string& from, const std::string& to) {
    std::string config = SmallConfig();
    // Just the first match is replaced. If the text is absent, find returns npos and replace
    // throws std::out_of_range, so a changed base configuration fails the test instead of running
    // it unpatched.
    config.replace(config.find(from), from.size(), to);
    return config;
}

TEST_F(LiftCycleTest, LiftingPhaseOfLengthZeroIsCreditedAndEndedInItsFirstFrame) {
    scene.reset();
    // The patched value is the length of a lift, 1 s before the change.
    Build(ConfigWith(R"({"value":1,"priceCoin":0})", R"({"value":0,"priceCoin":0})"));
    view().CheckToLifting();
    world->Step(FRAME);
    // Credit and end of the lift fall in the same step, and the bar reads a plain 0 afterwards
    // although the phase had no length to divide by.
    EXPECT_EQ(credits, std::vector<std::uint64_t>{Frame()});
    EXPECT_TRUE(view().IsWaiting());
    EXPECT_EQ(Fill(), 0.f);
}

TEST_F(LiftCycleTest, WaitingPhaseOfLengthZeroEndsInItsFirstFrame) {
    scene.reset();
    Build(ConfigWith(R"("timeWaiting":1)", R"("timeWaiting":0)"));
    world->Step(FRAME);
    EXPECT_FALSE(view().IsWaiting());
    while (!view().IsWaiting()) world->Step(FRAME);
    EXPECT_EQ(credits.size(), 1u);
    // The loop above stopped in the frame that began the next waiting phase, so a single further
    // step has to end it.
    world->Step(FRAME);
    EXPECT_FALSE(view().IsWaiting()) << "every waiting phase";
}

TEST_F(LiftCycleTest, RunProgressAgainOnlyReplacesTheCallbackAndInitItemLeavesTheCycle) {
    // Half of the opening wait is over, which gives a time left that a restarted cycle would not
    // show.
    StepSeconds(0.5f);
    const float left = view().GetTime();
    std::vector<std::uint64_t> other;
    view().RunProgress([&] { other.push_back(Frame()); });
    // Item 4 differs from item 0, so the name, strength and icon below prove that the panel was
    // refilled while the time stayed as it was.
    view().InitItem(*GameConfig::Get().GetItemConfig(4));
    EXPECT_EQ(view().GetTime(), left);
    EXPECT_TRUE(view().IsWaiting());
    EXPECT_EQ(view().textItemName->GetText(), "Item4");
    EXPECT_EQ(view().textItemStrength->GetText(), "5");
    EXPECT_EQ(view().imgIcon->GetSprite()->path, "Icons/item4");
    EXPECT_EQ(view().imgIcon->GetTransform().GetSizeDelta(), glm::vec2(96.f, 96.f));

    // This brings the total to 2 s: the lift begins at about 1 s and its one credit falls at about
    // 1.5 s.
    StepSeconds(1.5f);
    EXPECT_TRUE(credits.empty());
    EXPECT_EQ(other.size(), 1u) << "the lift is credited to the new callback";
}

TEST_F(LiftCycleTest, LiftingSpeedUpgradeTakesEffectAtTheNextLift) {
    view().CheckToLifting();
    StepFrames(5);
    GameData::Get().UpgradeLiftingSpeed();
    EXPECT_EQ(view().GetCurrentMaxTime(), 1.f) << "the lift under way keeps its length";
    // Together with the 5 frames before, this is just past the end of the lift of 1 s and well
    // inside the waiting phase after it.
    StepSeconds(1.f);
    ASSERT_TRUE(view().IsWaiting());
    view().CheckToLifting();
    // The first upgrade shortens the lift from 1 s to 0.8 s, and the length is read when a lift
    // begins.
    EXPECT_FLOAT_EQ(view().GetCurrentMaxTime(), 0.8f);
}

// --- boosts

class LiftBoostTest : public LiftCycleTest {
protected:
    Engine::GameObject& X2Button() { return scene->controller->btnX2Speed->GetGameObject(); }
    Engine::GameObject& AutoButton() { return scene->controller->btnAutoClick->GetGameObject(); }
    TextCountDown& X2CountDown() { return *view().countDownX2Speed; }
    TextCountDown& AutoCountDown() { return *view().countDownAutoClick; }
};

TEST_F(LiftBoostTest, DoubleSpeedHalvesPhasesThatBeginWhileItRuns) {
    // The grant reads the remote length, so it has to be set before SetX2Speed.
    Tessel::RemoteConfig::CONFIG.timeX2Speed = 3;
    view().CheckToLifting();
    StepFrames(5);
    view().SetX2Speed();
    EXPECT_TRUE(view().x2Speed);
    EXPECT_TRUE(X2CountDown().GetGameObject().IsActiveSelf());
    EXPECT_FALSE(X2Button().IsActiveSelf());
    EXPECT_EQ(view().GetCurrentMaxTime(), 1.f) << "the lift under way keeps its length";

    // The lift under way ends at about 1 s, the halved wait at 1.5 s and the halved lift at 2 s,
    // so the recording holds the phase starts the checks below need.
    const std::vector<Sample> samples = Record(150);  // 2.5 s, the boost ends at about 3 s
    // The state before is false because a lift is under way, so waits[0] is the end of that lift.
    const auto waits = Begins(samples, true, false);
    const auto lifts = Begins(samples, false, false);
    ASSERT_GE(waits.size(), 2u);
    ASSERT_GE(lifts.size(), 1u);
    for (const Sample& s : samples) {
        if (s.frame == waits[0] || s.frame == lifts[0]) {
            EXPECT_EQ(s.maxTime, 0.5f) << "frame " << s.frame;
        }
    }
    EXPECT_NEAR(Seconds(lifts[0] - waits[0]), 0.5f, 2 * FRAME) << "W/2";
    EXPECT_NEAR(Seconds(waits[1] - lifts[0]), 0.5f, 2 * FRAME) << "L/2";

    // The 5 frames before the grant are counted here and taken off again below, so the result is
    // the running time of the boost itself.
    int frames = 5 + 150;
    for (; view().x2Speed; ++frames) world->Step(FRAME);
    EXPECT_NEAR(Seconds(frames - 5), 3.f, 2 * FRAME) << "the boost ran timeX2Speed seconds";
    EXPECT_FALSE(X2CountDown().GetGameObject().IsActiveSelf());
    EXPECT_TRUE(X2Button().IsActiveSelf()) << "its button shows again";
    EXPECT_EQ(view().GetCurrentMaxTime(), 0.5f)
        << "the phase begun with the boost keeps its length";
    // The boost ends inside a halved phase. Stepping until the kind of phase changes reaches the
    // first one begun without it.
    const bool phase = view().IsWaiting();
    while (view().IsWaiting() == phase) world->Step(FRAME);
    EXPECT_EQ(view().GetCurrentMaxTime(), 1.f) << "the next phase has the full length";
}

TEST_F(LiftBoostTest, ASecondGrantNeitherRestartsNorExtendsTheBoost) {
    view().SetX2Speed();
    StepSeconds(10.f);
    const float left = X2CountDown().GetTime();
    // The length here is 120 s, so 110 s are left after 10 s. A restart would show 120 again.
    EXPECT_NEAR(left, 110.f, 0.1f);
    view().SetX2Speed();
    EXPECT_EQ(X2CountDown().GetTime(), left);
    // Two frames beyond the first grant's end; a boost restarted at 10 s would still have about 10
    // s to run.
    StepSeconds(110.f + 2 * FRAME);
    EXPECT_FALSE(view().x2Speed) << "it ended at the first grant's time";
}

TEST_F(LiftBoostTest, AutoLiftSkipsWaitingAndIgnoresTheLiftButton) {
    Tessel::RemoteConfig::CONFIG.timeAutoClick = 5;
    view().SetAutoClick();
    EXPECT_TRUE(AutoCountDown().GetGameObject().IsActiveSelf());
    EXPECT_FALSE(AutoButton().IsActiveSelf());
    EXPECT_TRUE(X2Button().IsActiveSelf()) << "the other boost's button stays";

    world->Step(FRAME);
    EXPECT_FALSE(view().IsWaiting()) << "the waiting phase lasts one frame";
    // The recording stays inside the boost of 5 s.
    const std::vector<Sample> samples = Record(240);  // 4 s
    // A lift is already under way, so it is not in this list: lifts[0] is the second lift of the
    // test. That is why the credits below may outnumber the lifts.
    const auto lifts = Begins(samples, false, false);
    ASSERT_GE(lifts.size(), 3u);
    for (const Sample& s : samples) {
        // The last sample is left out because the frame after it was not recorded.
        if (s.waiting && s.frame < samples.back().frame) {
            EXPECT_NE(std::find(lifts.begin(), lifts.end(), s.frame + 1), lifts.end())
                << "the waiting phase begun in frame " << s.frame << " lasts one frame";
        }
    }
    EXPECT_NEAR(Seconds(lifts[1] - lifts[0]), 1.f + FRAME, 2 * FRAME) << "about L per lift";
    EXPECT_GE(credits.size(), lifts.size()) << "every lift is credited";

    // A tap in the waiting frame does nothing: the boost lifts on its own.
    while (!view().IsWaiting()) world->Step(FRAME);
    view().CheckToLifting();
    EXPECT_TRUE(view().IsWaiting());

    while (view().autoClick) world->Step(FRAME);
    EXPECT_FALSE(AutoCountDown().GetGameObject().IsActiveSelf());
    EXPECT_TRUE(AutoButton().IsActiveSelf());
    while (!view().IsWaiting()) world->Step(FRAME);
    // Half of W: under the boost this wait would have ended after one frame.
    StepSeconds(0.5f);
    EXPECT_TRUE(view().IsWaiting()) << "waiting lasts W again";
}

TEST_F(LiftBoostTest, RemoteLengthsOutsideTheCountdownsRangeAreHeldAndLogged) {
    struct Case {
        std::int64_t remote;
        float counted;
    };
    // 2^40 is above the 32-bit range and is held at its maximum; -5 is held at 0. The case with -5
    // stands last because the step after the loop relies on its length of 0.
    const Case cases[] = {
        {std::int64_t{1} << 40, static_cast<float>(std::numeric_limits<std::int32_t>::max())},
        {-5, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        // A running boost ignores a second grant, so each case needs a fresh scene.
        scene.reset();
        Build();
        // Drops the lines logged while building, so the count below covers this grant alone.
        log.Clear();
        Tessel::RemoteConfig::CONFIG.timeAutoClick = c.remote;
        view().SetAutoClick();
        EXPECT_EQ(AutoCountDown().GetTime(), c.counted);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "BOOST: remote value timeAutoClick"), 1);
    }
    world->Step(FRAME);
    EXPECT_FALSE(view().autoClick) << "a length of 0 ends the boost in its first frame";
}

TEST_F(LiftBoostTest, AMissingCountdownFailsWithoutLeavingTheBoostOn) {
    world->Destroy(X2CountDown().GetGameObject());
    // The step lets the destruction go through before the grant is tried.
    world->Step(FRAME);
    EXPECT_THROW(view().SetX2Speed(), Engine::MissingObjectError);
    // The countdown must be found before the boost is switched on. Were the flag set first, the
    // throw would leave double speed running with no countdown to end it.
    EXPECT_FALSE(view().x2Speed);
    EXPECT_TRUE(X2Button().IsActiveSelf());
}

}  // namespace
}  // namespace Game
