// The splash component over a small pair of scenes: the game's start-up, the splash time
// before the change, a zero splash time, a failed SDK start-up that still reaches the next
// scene, a splash without a changer, and the wait for the remote values kept from the last
// run.
#include "sdk/FirebaseManager.h"
#include "sdk/SceneManager.h"
#include "sdk/SplashScene.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Scenes.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace Tessel {
namespace {

constexpr float DT = 1.f / 60.f;
// At 60 frames a second this is about 16.7 seconds, well beyond the 180 frames of the default
// three-second splash.
constexpr int FRAME_LIMIT = 1000;  // only stops a hang

class SplashSceneTest : public ::testing::Test {
protected:
    // Fills in the attribution settings so that the SDK start-up succeeds unless a test blanks
    // one, and registers the two scenes. The scene functions run when a scene is loaded, not here,
    // so a test can still change `withChanger` and `timeLoading` before it loads the splash.
    SplashSceneTest() {
        TesselConfig::CONFIG.adjustAppToken = "app";
        TesselConfig::CONFIG.adjustEventShowInterstitial = "inter";
        TesselConfig::CONFIG.adjustEventShowRewarded = "rshow";
        TesselConfig::CONFIG.adjustEventCompleteRewarded = "rdone";
        SplashScene::gameInit = [this] { ++gameInits; };
        world.GetScenes().Register("Splash", [this](Engine::World& w) {
            Engine::World::BuildScope scope(w);
            if (withChanger) w.CreateObject("SceneManager").AddComponent<SceneManager>();
            w.CreateObject("SplashScene").AddComponent<SplashScene>()->timeLoading = timeLoading;
        });
        world.GetScenes().Register("Game", [this](Engine::World& w) {
            // Serves as the time of the change and also as the signal that ends the loop in
            // RunSplash.
            gameBuiltAt = w.GetClock().GetTime();
            w.CreateObject("in Game");
        });
    }

    // Loads the splash and runs frames until the game scene is built; records the changer's
    // names at the frame it asked for the change.
    void RunSplash() {
        world.GetScenes().Load("Splash");
        for (int i = 0; i < FRAME_LIMIT && !gameBuiltAt; ++i) {
            world.Step(DT);
            // The changer is destroyed with the splash scene, so INSTANCE is tested before each
            // use. Checking `askedAt` keeps the first frame of the request and stops later frames
            // from overwriting it. The names are copied because the changer is gone when the tests
            // read them.
            if (SceneManager::INSTANCE && SceneManager::INSTANCE->isChangeScene && !askedAt) {
                askedAt = world.GetClock().GetTime();
                oldScene = SceneManager::INSTANCE->oldScene;
                currentScene = SceneManager::INSTANCE->currentScene;
            }
        }
    }

    ::Testing::RecordingLogSink log;
    Engine::World world;
    float timeLoading = 3.f;
    bool withChanger = true;
    int gameInits = 0;
    std::optional<double> askedAt, gameBuiltAt;
    std::string oldScene, currentScene;
};

TEST_F(SplashSceneTest, TheSplashStartsTheSdkAndTheGameThenLoadsTheGameAfterItsTime) {
    RunSplash();
    ASSERT_TRUE(gameBuiltAt) << "the game scene was never built";
    EXPECT_EQ(gameInits, 1);
    EXPECT_TRUE(SplashScene::isInitialized);
    EXPECT_TRUE(TesselSdk::isInitialized);
    ASSERT_TRUE(askedAt);
    // The clock adds up many steps of 1/60, which is not exact in binary, so a tiny shortfall is
    // allowed.
    EXPECT_GE(*askedAt, 3.0 - 1e-4) << "not before the splash time";
    // Three frames are 0.05 seconds, so the request has to come before 3.05.
    EXPECT_LT(*askedAt, 3.0 + 3 * DT) << "at once after it";
    // The bound is the loader's own frame count plus one frame, so it follows LOAD_FRAMES if that
    // changes.
    EXPECT_LT(*gameBuiltAt, *askedAt + (Engine::Scenes::LOAD_FRAMES + 1) * DT);
    EXPECT_EQ(oldScene, "Splash");
    EXPECT_EQ(currentScene, "Game");
    EXPECT_EQ(world.GetScenes().GetActiveSceneName(), "Game");
    EXPECT_FALSE(SceneManager::INSTANCE) << "the changer went with its scene";
}

TEST_F(SplashSceneTest, ASplashTimeOfZeroChangesOnTheFirstFrames) {
    timeLoading = 0.f;
    RunSplash();
    ASSERT_TRUE(askedAt);
    EXPECT_LE(*askedAt, 3 * DT + 1e-4)
        << "the timer ends a frame after it starts, the change the next";
    EXPECT_EQ(world.GetScenes().GetActiveSceneName(), "Game");
}

TEST_F(SplashSceneTest, AFailedSdkStartUpIsLoggedAndTheSplashStillReachesTheGame) {
    // Replaces the "app" set by the fixture before the splash is loaded, so the SDK start-up fails
    // inside a running splash.
    TesselConfig::CONFIG.adjustAppToken = "";
    RunSplash();
    EXPECT_EQ(world.GetScenes().GetActiveSceneName(), "Game");
    EXPECT_EQ(gameInits, 1) << "the game's start-up runs after the failed SDK start-up";
    EXPECT_FALSE(TesselSdk::isInitialized);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "adjustAppToken"), 1);
}

TEST_F(SplashSceneTest, WithoutAChangerTheSplashSaysSoOnceAndStays) {
    withChanger = false;
    world.GetScenes().Load("Splash");
    // 300 frames are five seconds, two more than the splash time. The single error counted below
    // therefore also shows that the message is not repeated on each later frame.
    for (int i = 0; i < 300; ++i) world.Step(DT);
    EXPECT_EQ(world.GetScenes().GetActiveSceneName(), "Splash");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "has no SceneManager"), 1);
}

TEST(KeptValuesWaitTest, AnswersAtOnceWhenNothingWillComeAndGivesUpAtItsCap) {
    ::Testing::RecordingLogSink log;
    Engine::World world;
    // With a wait of zero the answer has to come from the flags alone: no chain was started, so
    // there is nothing to wait for.
    EXPECT_TRUE(FirebaseManager::AwaitKeptValues(std::chrono::milliseconds(0)))
        << "the chain was never started";
    // Set by hand without calling Init, which leaves a chain that looks started but has no worker
    // to finish it.
    FirebaseManager::remoteConfigStarted = true;  // and nothing will set keptValuesPosted
    EXPECT_FALSE(FirebaseManager::AwaitKeptValues(std::chrono::milliseconds(1)));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "not in place after 1 ms"), 1);
    // With the flag set the same call succeeds on a zero wait, so a value already in place costs
    // no time.
    FirebaseManager::keptValuesPosted = true;
    EXPECT_TRUE(FirebaseManager::AwaitKeptValues(std::chrono::milliseconds(0)));
}

TEST(KeptValuesWaitTest, AnUnavailableServiceCountsAsNoKeptValues) {
    ::Testing::RecordingLogSink log;
    Engine::World world;  // its remote configuration is never available
    FirebaseManager::Init();
    // No Step runs after Init, so the answer does not depend on a frame. The 20 seconds are only a
    // cap: running into it would return false and log the warning counted below.
    EXPECT_TRUE(FirebaseManager::AwaitKeptValues(std::chrono::seconds(20)));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "not in place"), 0);
}

}  // namespace
}  // namespace Tessel
