// The SDK start-up: the four services in their order and the started flag, a run that did
// not begin in the splash starting nothing but the install time, and a missing attribution
// setting ending the start-up there.
#include "sdk/AdjustConfigError.h"
#include "sdk/FirebaseManager.h"
#include "sdk/SplashScene.h"
#include "sdk/TesselAdsSdk.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"

#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "platform/headless/RecordingAnalytics.h"
#include "platform/headless/RecordingAttribution.h"
#include "tests/sdk/RecordingServices.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tessel {
namespace {

using Engine::LogLevel;

class SdkStartUpTest : public ::testing::Test {
protected:
    SdkStartUpTest() : world(Testing::RecordingServices(analytics, attribution)) {
        // The constructor's body runs once the world is built. The start-up statics are back at
        // their initial state when a new world has replaced an old one, as the reset test at the
        // end checks, so values meant for this world are set after it is made.
        TesselConfig::CONFIG.adjustAppToken = "app";
        TesselConfig::CONFIG.adjustEventShowInterstitial = "inter";
        TesselConfig::CONFIG.adjustEventShowRewarded = "rshow";
        TesselConfig::CONFIG.adjustEventCompleteRewarded = "rdone";
        TesselSdk::startServerClient = [this] {
            ++serverStarts;
            // The counter shows how often the client starts, but only a log line can be placed in
            // order against the other services' lines.
            Engine::Log::Info("test: the server client starts");
        };
    }

    // Where the first log line containing `needle` is; -1 when there is none.
    int LineOf(const std::string& needle) const {
        const std::vector<::Testing::RecordingLogSink::Line> lines = log.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(needle) != std::string::npos) return static_cast<int>(i);
        // As -1 is below every real index, a missing line passes a "less than" check when it
        // stands on the left. Callers have to check the first line for 0 or more before comparing.
        return -1;
    }

    ::Testing::RecordingLogSink log;
    Platform::RecordingAnalytics* analytics = nullptr;
    Platform::RecordingAttribution* attribution = nullptr;
    Engine::World world;
    int serverStarts = 0;
};

TEST_F(SdkStartUpTest, AfterTheSplashTheFourServicesStartInOrderThenTheSdkCountsAsStarted) {
    SplashScene::isInitialized = true;
    TesselSdk::RuntimeInit();

    EXPECT_EQ(TesselSdk::startedServices,
              (std::vector<std::string>{"server", "attribution", "analytics", "ads"}));
    EXPECT_TRUE(TesselSdk::isInitialized);
    EXPECT_EQ(serverStarts, 1);
    EXPECT_EQ(attribution->GetStarts().size(), 1u);
    EXPECT_TRUE(FirebaseManager::remoteConfigStarted);
    EXPECT_NE(TesselAdsSdk::GetManager(), nullptr);
    const int sdk = LineOf("Init TesselSDK");
    const int server = LineOf("test: the server client starts");
    const int adjust = LineOf("InitAdjust");
    const int firebase = LineOf("InitFirebase");
    // Anchors the chain below: with `sdk` at 0 or more, each strict step up also proves that the
    // next line was found, since -1 could not be greater.
    EXPECT_GE(sdk, 0);
    EXPECT_LT(sdk, server);
    EXPECT_LT(server, adjust);
    EXPECT_LT(adjust, firebase);
    EXPECT_GT(TesselSdk::timeInstall, 0.f);
}

TEST_F(SdkStartUpTest, WithoutTheSplashOnlyTheInstallTimeIsRecorded) {
    // The flag is static and other tests set it, so this confirms the starting point before the
    // run relies on it.
    ASSERT_FALSE(SplashScene::isInitialized);
    TesselSdk::RuntimeInit();

    EXPECT_GT(TesselSdk::timeInstall, 0.f);
    // The stored number is the same float as the one in memory, so no rounding margin is needed.
    EXPECT_EQ(world.GetPreferences().GetFloat(TesselSdk::PREF_TIME_INSTALL),
              TesselSdk::timeInstall);
    EXPECT_FALSE(TesselSdk::isInitialized);
    EXPECT_TRUE(TesselSdk::startedServices.empty());
    EXPECT_EQ(serverStarts, 0);
    EXPECT_TRUE(attribution->GetStarts().empty());
    EXPECT_FALSE(FirebaseManager::remoteConfigStarted);
    EXPECT_EQ(TesselAdsSdk::GetManager(), nullptr);
}

TEST(SdkStartUpFailureTest, AMissingAttributionSettingEndsTheStartUpAfterTheServerClient) {
    ::Testing::RecordingLogSink log;
    // Each of the four required settings alone stops it; each run in a world of its own.
    for (std::string TesselConfig::*setting :
         {&TesselConfig::adjustAppToken, &TesselConfig::adjustEventShowInterstitial,
          &TesselConfig::adjustEventShowRewarded, &TesselConfig::adjustEventCompleteRewarded}) {
        Platform::RecordingAnalytics* analytics = nullptr;
        Platform::RecordingAttribution* attribution = nullptr;
        // A new world for each pass gives it recorders with nothing in them and start-up state
        // that the previous pass has not touched.
        Engine::World world(Testing::RecordingServices(analytics, attribution));
        TesselConfig::CONFIG.adjustAppToken = "app";
        TesselConfig::CONFIG.adjustEventShowInterstitial = "inter";
        TesselConfig::CONFIG.adjustEventShowRewarded = "rshow";
        TesselConfig::CONFIG.adjustEventCompleteRewarded = "rdone";
        // Blanks one setting after all four were filled in, so each pass lacks exactly one and the
        // throw can only be due to that one.
        TesselConfig::CONFIG.*setting = "";
        SplashScene::isInitialized = true;
        int starts = 0;
        // Captures the local counter by reference, so this function must not be called once the
        // pass has ended.
        TesselSdk::startServerClient = [&] { ++starts; };

        // The exception leaves RuntimeInit after the server client and before attribution. What
        // has already started stays started and listed, while the later services and the started
        // flag are untouched.
        EXPECT_THROW(TesselSdk::RuntimeInit(), AdjustConfigError);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(TesselSdk::startedServices, std::vector<std::string>{"server"});
        EXPECT_FALSE(TesselSdk::isInitialized);
        EXPECT_TRUE(attribution->GetStarts().empty());
        EXPECT_FALSE(FirebaseManager::remoteConfigStarted) << "analytics not started";
        EXPECT_EQ(TesselAdsSdk::GetManager(), nullptr) << "advertising not started";
    }
}

TEST_F(SdkStartUpTest, TheSplashsStartUpLogsAMissingSettingByNameAndGoesOn) {
    TesselConfig::CONFIG.adjustAppToken = "";
    TesselConfig::CONFIG.adjustEventShowRewarded = "";
    SplashScene::isInitialized = true;
    // RuntimeInit throws on a missing setting, as the test above shows. The splash's wrapper turns
    // that into one error line, so its caller can carry on.
    EXPECT_NO_THROW(SplashScene::RunSdkStartUp());
    ASSERT_EQ(log.Count(LogLevel::Error, "SPLASH:"), 1);
    // Both blank settings appear in the same line, so the check gathers every missing name before
    // it gives up instead of stopping at the first.
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "(empty in tessel-service: adjustAppToken, adjustEventShowRewarded); "
                        "started: server;"),
              1)
        << "one line names what is missing and what did start";
    EXPECT_FALSE(TesselSdk::isInitialized);
}

TEST(SdkStartUpResetTest, TheStartUpStateResetsBetweenRuns) {
    ::Testing::RecordingLogSink log;
    {
        Engine::World world;
        SplashScene::isInitialized = true;
        // These functions do nothing, but they are not empty. That is what gives the checks for
        // empty hooks below something to detect.
        SplashScene::gameInit = [] {};
        TesselSdk::startServerClient = [] {};
        // Without attribution settings it stops after the server client, which is listed.
        EXPECT_THROW(TesselSdk::RuntimeInit(), AdjustConfigError);
        // Without an entry here, finding the list empty in the next world would prove nothing
        // about a reset.
        ASSERT_FALSE(TesselSdk::startedServices.empty());
    }
    // Made only after the first world has been destroyed at the end of the block, as happens
    // between two runs.
    Engine::World next;
    EXPECT_FALSE(SplashScene::isInitialized);
    EXPECT_TRUE(TesselSdk::startedServices.empty());
    EXPECT_FALSE(TesselSdk::startServerClient);
    EXPECT_FALSE(SplashScene::gameInit);
    EXPECT_FALSE(FirebaseManager::keptValuesPosted);
}

}  // namespace
}  // namespace Tessel
