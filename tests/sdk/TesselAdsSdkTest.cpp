// The ads facade: the free-ads switch, remove-ads, the start and between-ads pacing rules,
// the banner rule and the hand-over to the manager.
#include "sdk/TesselAdsSdk.h"

#include "sdk/AdsDebug.h"
#include "sdk/AppUtils.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"
#include "tests/support/FakeAdsManager.h"

#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <optional>

namespace Tessel {
namespace {

using Engine::LogLevel;

// A present-day install time: a whole multiple of 128 s, as a float of Unix seconds is.
constexpr double INSTALL_S = 1766400000.0;  // 128 * 13800000

// Gives each test a running world, an installed fake manager and a clock the test sets by hand.
// Two times matter and move apart: the Unix clock, which the start rules read, and the world's
// frame time, which the rule between ads reads. `log` is declared before `world`, so it outlives
// it.
class TesselAdsSdkTest : public ::testing::Test {
protected:
    // Runs after the member world exists; the SDK's static state does not carry over from one
    // world to the next, so it has to be set here for each test.
    void SetUp() override {
        // The cast loses nothing: 13800000 is below 2^24, so a float holds 128 * 13800000 exactly,
        // and the offsets in the tests count from a true zero.
        TesselSdk::timeInstall = static_cast<float>(INSTALL_S);
        SetUnixSeconds(INSTALL_S + 3600.0);  // an hour after install: the start rules pass
        TesselAdsSdk::InstallManager(std::make_unique<FakeAdsManager>(fake));
    }
    void SetUnixSeconds(double s) {
        // The clock source gives milliseconds, hence the factor. `s` is captured by value because
        // the source is called long after this method has returned.
        AppUtils::SetClockSource([s] { return s * 1000.0; });
    }
    // Real time goes on in whole frames.
    void RunSeconds(double seconds) {
        // Ten frames of 0.1 s make a second; adding 0.5 rounds to the nearest count, so 20.0 gives
        // 200 frames. The Unix clock set above stands still meanwhile.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) world.Step(0.1f);
    }
    // Gives the latest outcome, or nullopt while no callback has run, which tells an instant
    // answer from a pending ad. `outcomes` is not cleared, so a second call in one test could
    // return the first call's answer.
    std::optional<bool> ShowRewarded(const std::string& placement = "Game_BtnX2Speed") {
        TesselAdsSdk::ShowRewarded([this](bool ok) { outcomes.push_back(ok); }, placement, {});
        if (outcomes.empty()) return std::nullopt;
        return outcomes.back();
    }
    // Counts the refusals by the rule between ads, which logs; the start rule logs no such line.
    int PacingLines() const { return log.Count(LogLevel::Info, "Interstitial not show"); }

    ::Testing::RecordingLogSink log;
    Engine::World world;
    // The SDK owns the fake manager, so the test keeps hold of this shared part: it sets
    // readiness, lists the calls received and holds the callback that ends a rewarded ad.
    FakeAdsManager::Shared fake;
    std::vector<bool> outcomes;
};

TEST_F(TesselAdsSdkTest, FreeAdsGrantsAndClosesAtOnceAndNeverShowsAnything) {
    TesselConfig::CONFIG.freeAds = true;
    EXPECT_EQ(ShowRewarded(), std::optional<bool>(true));
    int closed = 0;
    EXPECT_TRUE(TesselAdsSdk::ShowInterstitial([&] { ++closed; }, "Game_ShowWhenPlay", {}));
    EXPECT_EQ(closed, 1);
    TesselAdsSdk::ShowBanner(0, 0, AdsBannerPosition::Bottom);
    EXPECT_TRUE(fake.calls.empty()) << "the manager is never asked";
    // Still far in the past, so a free grant starts no waiting time.
    EXPECT_EQ(TesselAdsSdk::GetLastTimeShowInter(), -1000.f);
}

TEST_F(TesselAdsSdkTest, RemoveAdsBlocksInterstitialsAndBannerButNotRewarded) {
    TesselAdsSdk::SetRemoveAds(true);
    int closed = 0;
    EXPECT_FALSE(TesselAdsSdk::ShowInterstitial([&] { ++closed; }, "Game_ShowWhenPlay", {}));
    EXPECT_EQ(closed, 1) << "a refused interstitial still calls back";
    TesselAdsSdk::ShowBanner(0, 0, AdsBannerPosition::Bottom);
    EXPECT_FALSE(TesselAdsSdk::IsBannerOKToShow(0));
    // Unlike the interstitial, the rewarded request reaches the manager, so no outcome exists
    // until the fake's callback is fired below.
    EXPECT_EQ(ShowRewarded(), std::nullopt) << "waits for the ad";
    ASSERT_EQ(fake.calls, std::vector<std::string>{"ShowRewarded"});
    fake.onRewarded(true);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(TesselAdsSdkTest, WithoutManagerOrLoadedAdEveryRequestFailsSoftly) {
    // A manager is installed here but has no ad of either kind. The facade checks readiness first
    // and reports the failure itself, so no show call reaches the manager.
    fake.rewardedReady = false;
    fake.interstitialReady = false;
    EXPECT_EQ(ShowRewarded(), std::optional<bool>(false));
    int closed = 0;
    EXPECT_FALSE(TesselAdsSdk::ShowInterstitial([&] { ++closed; }, "Game_ShowWhenPlay", {}));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(fake.calls.empty());
}

// Uses no fixture, because the fixture's SetUp would install a manager.
TEST(TesselAdsSdkWithoutManagerTest, EveryRequestFailsSoftly) {
    ::Testing::RecordingLogSink log;
    Engine::World fresh;  // a fresh process: no manager
    EXPECT_EQ(TesselAdsSdk::GetManager(), nullptr);
    std::vector<bool> outcomes;
    const auto ShowRewarded = [&]() -> std::optional<bool> {
        TesselAdsSdk::ShowRewarded([&](bool ok) { outcomes.push_back(ok); }, "Game_BtnX2Speed", {});
        if (outcomes.empty()) return std::nullopt;
        return outcomes.back();
    };
    EXPECT_EQ(ShowRewarded(), std::optional<bool>(false));
    // An empty callback is allowed: the request is refused with nobody to tell.
    EXPECT_FALSE(TesselAdsSdk::ShowInterstitial(nullptr, "Game_ShowWhenPlay", {}));
    EXPECT_FALSE(TesselAdsSdk::IsRewardedReady());
    EXPECT_FALSE(TesselAdsSdk::IsInterstitialReady());
    EXPECT_EQ(TesselAdsSdk::GetBannerSize(), (std::pair<float, float>{0.f, 0.f}));
    TesselAdsSdk::ShowBanner(0, 0, AdsBannerPosition::Bottom);  // nothing to do, no crash
}

TEST_F(TesselAdsSdkTest, StartRuleCountsInstallTimeInStepsOf128Seconds) {
    struct Case {
        double sinceInstall;
        bool allowed;
    };
    // The float Unix time rounds to a multiple of 128: up to 63 s reads 0, from 65 s 128.
    const Case cases[] = {{0.0, false}, {59.0, false}, {63.0, false}, {65.0, true}, {200.0, true}};
    for (const Case& c : cases) {
        // Only the clock moves; the install time stays. At 63 s the float time rounds down to the
        // install time, and 0 is below the default 60 s. At 65 s it rounds up to 128, which
        // passes.
        SetUnixSeconds(INSTALL_S + c.sinceInstall);
        EXPECT_EQ(TesselAdsSdk::IsInterstitialOKToShow(), c.allowed)
            << "at " << c.sinceInstall << " s after install";
    }
    EXPECT_EQ(PacingLines(), 0) << "the start rule refuses silently";
    // Back at the moment of install, where an interstitial is refused. The banner's own start time
    // defaults to 0 s, so it passes.
    SetUnixSeconds(INSTALL_S);
    EXPECT_TRUE(TesselAdsSdk::IsBannerOKToShow(0)) << "the banner shows at once by default";
    // The argument is the level: with a minimum of 2, level 1 is refused and level 2 itself is
    // enough.
    RemoteConfig::CONFIG.minLevelToShowBanner = 2;
    EXPECT_FALSE(TesselAdsSdk::IsBannerOKToShow(1));
    EXPECT_TRUE(TesselAdsSdk::IsBannerOKToShow(2));
}

TEST_F(TesselAdsSdkTest, IntervalCountsFromTheEndOfTheLastRewardedAd) {
    RunSeconds(1.0);
    ShowRewarded();
    RunSeconds(20.0);  // watching
    fake.onRewarded(true);
    RunSeconds(10.0);
    // World time is 31 s: the ad started at 1 s and ended at 21 s, so only 10 of the 30 s have
    // passed. Counted from the start it would be 30 s, so this tells the two rules apart.
    EXPECT_FALSE(TesselAdsSdk::ShowInterstitial(nullptr, "Game_ShowWhenPlay", {}));
    EXPECT_EQ(PacingLines(), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "not enough 10s"), 1) << "the wait so far, in seconds";
    // Brings the world to 51 s, 30 s after the ad's end.
    RunSeconds(20.0);
    EXPECT_TRUE(TesselAdsSdk::ShowInterstitial(nullptr, "Game_ShowWhenPlay", {}));
    EXPECT_EQ(fake.calls.back(), "ShowInterstitial");
}

TEST_F(TesselAdsSdkTest, InterstitialAskedInsideOnRewardIsJudgedFromTheRewardedStart) {
    RemoteConfig::CONFIG.timeBetweenShowInterstitial = 5.f;
    RunSeconds(1.0);
    std::optional<bool> inside;
    TesselAdsSdk::ShowRewarded(
        [&](bool) { inside = TesselAdsSdk::ShowInterstitial(nullptr, "Game_ShowWhenPlay", {}); },
        "PopupX2Speed", {});
    RunSeconds(6.0);  // the rewarded ad ran longer than the interval
    fake.onRewarded(true);
    EXPECT_EQ(inside, std::optional<bool>(true)) << "6 s since the rewarded ad started";
    EXPECT_EQ(fake.calls.back(), "ShowInterstitial");
    // Once the callbacks are done the time stands at the end of the ad, 1 + 6 s, not at its start.
    EXPECT_FLOAT_EQ(TesselAdsSdk::GetLastTimeShowInter(), 7.f);
}

TEST_F(TesselAdsSdkTest, BannerGoesToTheAskedPositionAndSizeComesFromTheManager) {
    TesselAdsSdk::ShowBanner(0, 0, AdsBannerPosition::Top);
    TesselAdsSdk::HideBanner();
    // The position, 0 for Top, is handed over before the banner is shown.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"SetBannerPosition 0", "ShowBanner", "HideBanner"}));
    EXPECT_EQ(TesselAdsSdk::GetBannerSize(), (std::pair<float, float>{320.f, 50.f}));
}

// A manager other than the mediation adapter is replaced at once; a null one is refused and
// the installed one kept.
TEST_F(TesselAdsSdkTest, ReplaceManagerPutsTheNewOneInPlaceAndRefusesNone) {
    EXPECT_FALSE(TesselAdsSdk::ReplaceManager(nullptr));
    // The cast checks that the fake is still installed, not just that some manager is.
    EXPECT_NE(dynamic_cast<FakeAdsManager*>(TesselAdsSdk::GetManager()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ADS: no ad manager given"), 1);
    ASSERT_TRUE(TesselAdsSdk::ReplaceManager(std::make_unique<AdsDebug>()));
    // An outcome straight after the call shows that the request went to the new manager; the fake
    // would have left it pending.
    EXPECT_EQ(ShowRewarded(), true) << "AdsDebug grants at once";
    EXPECT_EQ(fake.calls, std::vector<std::string>{}) << "the old manager is asked nothing";
}

TEST(AdsDebugTest, LogsEachRequestAndGrantsAtOnce) {
    ::Testing::RecordingLogSink log;
    // Used directly, with neither a world nor the facade, so the pacing and remove-ads rules play
    // no part.
    AdsDebug ads;
    bool granted = false;
    int closed = 0;
    ads.ShowRewarded([&](bool ok) { granted = ok; });
    ads.ShowInterstitial([&] { ++closed; });
    ads.ShowBanner();
    ads.HideBanner();
    EXPECT_TRUE(granted);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ads.IsRewardedReady() && ads.IsInterstitialReady());
    EXPECT_EQ(ads.GetBannerSize(), (std::pair<float, float>{0.f, 0.f}));
    for (const char* line : {"Ads: Show reward called", "Ads: Show interstitial called",
                             "Ads: Show banner called", "Ads: Hide banner called"})
        EXPECT_EQ(log.Count(LogLevel::Info, line), 1) << line;
}

}  // namespace
}  // namespace Tessel
