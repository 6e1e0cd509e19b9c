// The facade and the adapter over the test ad network, as the game meets them: loads that
// answer later, a full-screen test ad that holds game time and is closed through the UI,
// rewards only at the end, the driver's modes, banners and impressions.
#include "platform/testads/TestAdNetwork.h"

#include "sdk/AdsMax.h"
#include "sdk/TesselAdsSdk.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"

#include "engine/Clock.h"
#include "engine/UISystem.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingAnalytics.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <optional>

namespace Tessel {
namespace {

using Engine::AdFormat;
using Engine::LogLevel;
using Platform::TestAdMode;

class TestAdNetworkTest : public ::testing::Test {
protected:
    TestAdNetworkTest() : host(Options()) {
        TesselConfig& c = TesselConfig::CONFIG;
        c.maxInterstitial = "test-inter";
        c.maxRewarded = "test-rewarded";
        c.maxBannerBottom = "test-banner";
        TesselAdsSdk::InitAds();
        // Null when the world runs another mediation; the first test asserts that it is not.
        network = dynamic_cast<Platform::TestAdNetwork*>(&World().GetAdMediation());
        host.RunSeconds(1.5);  // initialised, loaded
    }
    static Platform::HeadlessHostOptions Options() {
        Platform::HeadlessHostOptions o;
        o.frameTime = 0.1f;
        o.testAds = Platform::TestAdSettings{};
        auto a = std::make_unique<Platform::RecordingAnalytics>();
        // The raw pointer is kept before ownership moves into the options. Each fixture overwrites
        // it, so it is good only while that fixture's host lives.
        analytics = a.get();
        o.analytics = std::move(a);
        return o;
    }
    Engine::World& World() { return host.GetWorld(); }
    void ShowRewarded(const std::string& placement = "Game_BtnX2Speed") {
        // One entry per callback: the size tells how often it was called, the value whether the
        // reward was granted.
        TesselAdsSdk::ShowRewarded([this](bool ok) { outcomes.push_back(ok); }, placement, {});
    }
    bool TapClose() {
        // The result is that of the tap itself; the two frames after it let the close take effect
        // before the test looks.
        const bool r = World().GetUI().TapObject("BtnTestAdClose").IsOk();
        host.RunFrames(2);
        return r;
    }

    static inline Platform::RecordingAnalytics* analytics = nullptr;
    ::Testing::RecordingLogSink log;
    Platform::HeadlessHost host;
    Platform::TestAdNetwork* network = nullptr;
    std::vector<bool> outcomes;
};

TEST_F(TestAdNetworkTest, ARewardedAdWatchedToItsEndGrantsOnceAndHoldsGameTimeMeanwhile) {
    ASSERT_NE(network, nullptr);
    ASSERT_TRUE(TesselAdsSdk::IsRewardedReady());
    ShowRewarded();
    EXPECT_TRUE(outcomes.empty()) << "never inside the call";
    ASSERT_TRUE(network->GetAdOnScreen().has_value());
    EXPECT_EQ(network->GetAdOnScreen()->placement, "Game_BtnX2Speed") << "the panel names it";
    EXPECT_TRUE(World().Find("TestAdScreen"));
    EXPECT_FALSE(TesselAdsSdk::IsRewardedReady()) << "a shown ad is used up";

    const double gameTime = World().GetClock().GetTime();
    EXPECT_FALSE(TapClose()) << "no close button in the first second";
    host.RunSeconds(5.0);
    // Compared exactly, because a held clock must not move at all, not even by one frame.
    EXPECT_EQ(World().GetClock().GetTime(), gameTime) << "game time stands while the ad is up";
    EXPECT_TRUE(outcomes.empty()) << "the reward waits for the close";
    EXPECT_TRUE(TapClose());
    // Compares the whole list, so a second callback would fail here as well as a missing one.
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_FALSE(World().Find("TestAdScreen"));
    host.RunFrames(3);
    EXPECT_GT(World().GetClock().GetTime(), gameTime) << "game time goes on after the ad";
    EXPECT_EQ(outcomes.size(), 1u);
    host.RunSeconds(1.2);
    EXPECT_TRUE(TesselAdsSdk::IsRewardedReady()) << "the next one is loaded";
    const auto& recent = TesselAdsSdk::GetRecentShows();
    // Asserted, since the next line reads the first element.
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].rewarded, std::optional<bool>(true));
}

TEST_F(TestAdNetworkTest, ClosedEarlySkippedOrInCloseModeTheRewardFollowsTheMode) {
    ShowRewarded();
    // Long enough for the close button to appear, yet too short for the reward, hence the `false`
    // this ad leaves in `outcomes`.
    host.RunSeconds(1.2);
    EXPECT_TRUE(TapClose()) << "the early close";
    host.RunSeconds(1.2);
    ShowRewarded();
    host.RunFrames(1);
    EXPECT_TRUE(network->Skip()) << "skip in the reward mode ends it with its reward";
    host.RunFrames(2);
    // Time for the next ad to load before the mode changes.
    host.RunSeconds(1.2);
    network->SetMode(TestAdMode::Close);
    ShowRewarded();
    host.RunSeconds(1.5);  // closes itself before the reward
    EXPECT_FALSE(network->GetAdOnScreen().has_value());
    // In order: the early close, the skip, and the ad that closed itself.
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(network->Skip()) << "nothing on screen";
}

TEST_F(TestAdNetworkTest, ASecondShowWhileOneIsOnScreenIsRefusedAndTheFirstStillAnswers) {
    ShowRewarded("PopupX2Speed");
    ShowRewarded("PopupAutoClick");
    // The refusal is answered inside the call, so the second request's `false` stands ahead of the
    // first one's `true`.
    EXPECT_EQ(outcomes, std::vector<bool>{false}) << "the second is refused at once";
    network->Skip();
    host.RunFrames(2);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

TEST_F(TestAdNetworkTest, ACallbackThatThrowsIsLoggedAndTheNextAdStillLoads) {
    // This callback records nothing in `outcomes`; the log line and the reload are what show that
    // the exception was contained.
    TesselAdsSdk::ShowRewarded([](bool) { throw std::runtime_error("boom"); }, "PopupX2Speed", {});
    network->Skip();
    host.RunFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "the callback of the ad at 'PopupX2Speed' failed: boom"),
              1);
    host.RunSeconds(1.2);
    EXPECT_TRUE(TesselAdsSdk::IsRewardedReady()) << "the adapter reloaded after the close";
}

TEST_F(TestAdNetworkTest, NoFillAndDisplayFailAreReportedAsTheServiceWould) {
    // Set after the fixture has loaded an ad, so it is the display that fails and not the load.
    network->SetMode(TestAdMode::DisplayFail);
    ShowRewarded();
    host.RunSeconds(0.5);
    EXPECT_TRUE(outcomes.empty()) << "a failed display answers nobody";
    EXPECT_EQ(log.Count(LogLevel::Warning, "failed to display with error code: AD_DISPLAY_FAILED"),
              1);
    // Applies to the reload that follows the failed display.
    network->SetMode(TestAdMode::NoFill);
    host.RunSeconds(1.5);
    // The doubled backslash makes the expected text hold a backslash and an `n`, not a line break.
    EXPECT_EQ(
        log.Count(LogLevel::Info,
                  "MAX: Rewarded Video load failed with error code NO_FILL\\nRetrying in 2s..."),
        1);
    EXPECT_FALSE(TesselAdsSdk::IsRewardedReady());
    ShowRewarded();
    // The failed display added no entry, so this single `false` belongs to the show just above.
    EXPECT_EQ(outcomes, std::vector<bool>{false}) << "nothing loaded: refused";
}

TEST_F(TestAdNetworkTest, TheBannerShowsAtTheBottomEdgeAndEachImpressionPays) {
    TesselAdsSdk::ShowBanner(0, 0, AdsBannerPosition::Bottom);
    host.RunFrames(2);
    Engine::GameObject* banner = World().Find("TestAdBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(network->GetBannerOnScreen(), "test-banner");
    EXPECT_EQ(banner->GetTransform().GetAnchorMin().y, 0.f) << "at the bottom edge";
    int impressions = 0;
    // The comparison adds 1 for each event of that name and 0 for the others.
    for (const auto& e : analytics->GetEvents()) impressions += e.name == "ad_impression";
    EXPECT_EQ(impressions, 1);
    TesselAdsSdk::HideBanner();
    // No frame runs in between: the banner must be gone as soon as the call returns.
    EXPECT_FALSE(World().Find("TestAdBanner"));
}

TEST(TestAdSettingsTest, SettingTextAppliesKnownPairsAndSkipsTheRest) {
    ::Testing::RecordingLogSink log;
    Platform::TestAdSettings s;
    // Seven pairs, of which five apply. The unknown key `bogus` and the out-of-range `fill=2` give
    // one warning each, and the earlier fill of 0.25 stays.
    s.Apply("mode=nofill, fill=0.25,delay=2,error=-1009,tablet=true,bogus=1,fill=2");
    EXPECT_EQ(s.mode, TestAdMode::NoFill);
    EXPECT_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.loadDelay, 2.f);
    EXPECT_EQ(s.loadErrorCode, -1009);
    EXPECT_TRUE(s.tablet);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not understood"), 2);
}

}  // namespace
}  // namespace Tessel
