// The social-login wrapper: its start-up over each answer of the service, and the game
// standing still while the service covers it.
#include "framework/FacebookSdk.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "platform/headless/ScriptedSocialLogin.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace TesselCommon {
namespace {

using Engine::LogLevel;

// Any object can carry this component. An empty marks list means that no wait has finished yet.
class GameTimeWaiter : public Engine::Component {
public:
    std::vector<double> marks;  // game time at each resumption

    // The loop never ends by itself, so each further second of game time adds one mark. The time
    // is read after the wait, so a mark tells when the routine was resumed, not when it began to
    // wait.
    Engine::Routine EverySecond() {
        for (;;) {
            co_await Engine::WaitForSeconds{1.f};
            marks.push_back(GetWorld().GetClock().GetTime());
        }
    }
};

class FacebookSdkTest : public ::testing::Test {
protected:
    // A test that takes no further step gets a service that is not initialised yet, so the wrapper
    // has to call Init and wait for the answer.
    FacebookSdkTest() { MakeWorld(false); }

    // A new world over a scripted service that reports itself initialised or not.
    void MakeWorld(bool initialised) {
        // The old world goes first, so two worlds never exist side by side. From here until the
        // assignment below, login must not be used.
        world.reset();
        auto service = std::make_unique<Platform::ScriptedSocialLogin>();
        // The pointer is taken before ownership moves through the options into the world. After
        // that the test can only reach the service through it.
        login = service.get();
        login->SetInitialized(initialised);
        Engine::WorldOptions options;
        options.socialLogin = std::move(service);
        world.emplace(std::move(options));
    }

    ::Testing::RecordingLogSink log;
    // Not owned. Every MakeWorld replaces it together with the world that received the service.
    Platform::ScriptedSocialLogin* login = nullptr;
    // Declared after log, so it is destroyed before it and the sink still exists while the world
    // is torn down.
    std::optional<Engine::World> world;
};

// Each row runs the whole start-up in its own world. The counts are checked before and after the
// answer, so an activation that comes too early is told apart from one that comes with it.
TEST_F(FacebookSdkTest, StartUpFollowsTheServicesAnswer) {
    struct Case {
        const char* what;
        bool initialisedBefore;
        std::optional<bool> answer;  // the init-complete answer, none: no Init expected
        int inits;
        int activations;
        int failures;
    };
    for (const Case& c : {
             Case{"already initialised: activation at once", true, std::nullopt, 0, 1, 0},
             Case{"initialised by Init: activation at its answer", false, true, 1, 1, 0},
             Case{"initialisation failed: one line and nothing else", false, false, 1, 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        MakeWorld(c.initialisedBefore);
        // The sink lives as long as the fixture, so without this the lines of the previous row
        // would be counted again.
        log.Clear();

        FacebookSdk* sdk = FacebookSdk::Instance();
        ASSERT_NE(sdk, nullptr);
        EXPECT_EQ(FacebookSdk::Instance(), sdk);
        EXPECT_EQ(world->CountOfType<FacebookSdk>(), 1);
        EXPECT_EQ(sdk->GetName(), "(Singleton) TesselCommon::FacebookSdk");
        EXPECT_TRUE(sdk->GetGameObject().SurvivesSceneChange());
        EXPECT_EQ(log.Count(LogLevel::Info, "FacebookSdk Init"), 1);
        EXPECT_EQ(login->GetInitCalls(), c.inits);
        // In the first row no Init is under way, so there is nothing to answer and the activation
        // is expected straight from Instance.
        if (c.answer) {
            EXPECT_EQ(login->GetActivations(), 0) << "nothing before the answer";
            login->AnswerInit(*c.answer);
        }
        sdk->Init();  // the start-up's call does nothing more
        world->Step(0.25f);
        EXPECT_EQ(login->GetInitCalls(), c.inits);
        EXPECT_EQ(login->GetActivations(), c.activations);
        EXPECT_EQ(log.Count(LogLevel::Error, "Failed to Initialize the Facebook SDK"), c.failures);
        // The sum leaves no room for other complaints: the failing row logs exactly one error and
        // no warning, the other rows neither.
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), c.failures);
        EXPECT_EQ(world->GetClock().GetTimeScale(), 1.f);
    }
}

// The argument tells whether the game is shown: false sets the time scale to 0, true sets it back
// to 1. Work on game time and work on real time run next to each other to show which of them
// stops.
TEST_F(FacebookSdkTest, HideGameWithFalseStopsGameTimeAndWithTrueResumesIt) {
    FacebookSdk::Instance();
    login->AnswerInit(true);
    Engine::GameObject& object = world->CreateObject("Mover");
    auto* waiter = object.AddComponent<GameTimeWaiter>();
    waiter->StartRoutine(waiter->EverySecond());
    // Linear easing covers 8 units in 8 s, an even pace with no flat stretch, so any game time
    // that leaked through would show in x.
    world->GetTweens().MoveLocal(object.GetTransform(), {8.f, 0.f, 0.f}, 8.f,
                                 {.ease = Engine::Ease::Linear});
    int realTimeCalls = 0;
    // Due after 1 s of real time, which falls inside the covered stretch from 0.5 s to 2.5 s.
    world->GetTweens().DelayedCall(1.f, [&] { ++realTimeCalls; });
    Engine::Clock& clock = world->GetClock();
    // A quarter second is exact in binary, so the sums carry no rounding error and the clocks can
    // be compared with EXPECT_EQ.
    const auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) world->Step(0.25f);
    };

    run(2);  // 0.5 s of both clocks
    EXPECT_EQ(clock.GetTime(), 0.5);
    const float movedBefore = object.GetTransform().GetLocalPosition().x;
    EXPECT_GT(movedBefore, 0.f);

    login->AnswerHideGame(false);
    EXPECT_EQ(clock.GetTimeScale(), 0.f);
    run(8);  // 2 s of real time under the cover
    EXPECT_EQ(clock.GetTime(), 0.5) << "game time stands still";
    EXPECT_EQ(clock.GetRealtimeSinceStartup(), 2.5) << "the unscaled clock runs on";
    EXPECT_TRUE(waiter->marks.empty()) << "a routine on game time does not advance";
    EXPECT_EQ(object.GetTransform().GetLocalPosition().x, movedBefore)
        << "a tween on game time does not advance";
    EXPECT_EQ(realTimeCalls, 1) << "a call on real time still comes";

    login->AnswerHideGame(true);
    EXPECT_EQ(clock.GetTimeScale(), 1.f);
    // Two steps take game time from 0.5 to 1.0. The routine had half of its second behind it
    // before the cover, so it resumes exactly here and leaves one mark.
    run(2);
    EXPECT_EQ(clock.GetTime(), 1.0);
    EXPECT_EQ(waiter->marks, std::vector<double>{1.0}) << "the routine resumes where it stood";
    EXPECT_GT(object.GetTransform().GetLocalPosition().x, movedBefore);
}

TEST_F(FacebookSdkTest, AnswersAfterTheWrapperIsGoneAreDropped) {
    FacebookSdk* sdk = FacebookSdk::Instance();
    world->Destroy(sdk->GetGameObject());
    // Destruction is completed by the step, so both answers below arrive when the wrapper no
    // longer exists.
    world->Step(0.25f);
    login->AnswerInit(false);
    // Had this answer still reached a handler, the time scale would be 0 below.
    login->AnswerHideGame(false);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(world->GetClock().GetTimeScale(), 1.f);
    EXPECT_EQ(FacebookSdk::Instance(), nullptr) << "the application counts as quitting";
}

}  // namespace
}  // namespace TesselCommon
