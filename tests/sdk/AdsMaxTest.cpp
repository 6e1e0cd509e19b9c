// The mediation adapter over a scripted service: set-up, the reload back-off, shows and
// their close callbacks, banners, the two revenue reports, and callbacks it must ignore.
#include "sdk/AdsMax.h"

#include "sdk/ScriptedAdMediation.h"
#include "sdk/TesselAdsSdk.h"
#include "sdk/TesselConfig.h"

#include "engine/Clock.h"
#include "engine/World.h"
#include "platform/headless/RecordingAnalytics.h"
#include "platform/headless/RecordingAttribution.h"
#include "tests/sdk/RecordingServices.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Tessel {
namespace {

using Engine::AdFormat;
using Engine::AdInfo;
using Engine::LogLevel;

// Lets a test play both sides of an AdsMax: it calls the adapter, fires the service's answers
// through service->callbacks, and reads the requests made with TakeCalls, which also empties the
// list. Closes, rewards and failed loads happen when the test fires them. TesselConfig::CONFIG
// outlives a single test, so the constructor writes the ad units anew each time, and a test that
// clears one does not spoil the next.
class AdsMaxTest : public ::testing::Test {
protected:
    AdsMaxTest() : world(Testing::RecordingServices(analytics, attribution)) {
        // The world takes ownership, so the raw pointer is kept before the move. It is valid until
        // the world is given another service, after which it must not be used.
        auto owned = std::make_unique<ScriptedAdMediation>();
        service = owned.get();
        world.SetAdMediation(std::move(owned));
        TesselConfig& c = TesselConfig::CONFIG;
        c.maxSdkKey = "key-1";
        c.maxInterstitial = "unit-i";
        c.maxRewarded = "unit-r";
        c.maxBannerBottom = "unit-b";
    }
    // Builds the adapter and plays the service's initialisation.
    AdsMax& Start() {
        ads = std::make_unique<AdsMax>();
        // Comes after construction because the reactions to this callback are the adapter's own.
        // The start-up requests stay in the service's list, so tests that count later ones drop
        // them first.
        service->callbacks.onSdkInitialized();
        return *ads;
    }
    // The format text, network and placement are the same for every unit. The kind of ad a
    // callback concerns is therefore told by its AdFormat argument, not by this record.
    AdInfo Ad(const std::string& unit, double revenue = 0.01) {
        return AdInfo{unit, "REWARDED", "TestNetwork", "PopupX2Speed", revenue};
    }
    // Steps the world by 0.1 s, so 1.8 s is 18 steps. Rounding matters: a product that lands just
    // under a whole number would lose a step if it were cut off.
    void RunSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 10)); ++i) world.Step(0.1f);
    }
    // Compares whole lines, so "load rewarded " with no unit matches only a load asked for with an
    // empty name.
    int Loads(const std::vector<std::string>& calls, const std::string& line) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), line));
    }

    ::Testing::RecordingLogSink log;
    // Declared before the world: its initialiser receives both pointers, and initialisers that ran
    // later would set them back to null.
    Platform::RecordingAnalytics* analytics = nullptr;
    Platform::RecordingAttribution* attribution = nullptr;
    Engine::World world;
    ScriptedAdMediation* service = nullptr;
    // Declared last, so the adapter is destroyed first, while the world and the log still exist.
    std::unique_ptr<AdsMax> ads;
};

TEST_F(AdsMaxTest, StartsTheServiceThenLoadsBothFormatsAndSetsUpTheBannersHidden) {
    // Built by hand rather than with Start, to see the requests made before the service reports
    // that it is ready.
    ads = std::make_unique<AdsMax>();
    EXPECT_EQ(service->TakeCalls(), (std::vector<std::string>{"key key-1", "initialize"}))
        << "nothing loads before the service is initialised";
    service->callbacks.onSdkInitialized();
    // The whole list is compared, so order counts, and the hide must follow the create. One banner
    // is made because only the bottom unit is set.
    EXPECT_EQ(service->TakeCalls(),
              (std::vector<std::string>{"load interstitial unit-i", "load rewarded unit-r",
                                        "create unit-b bottom", "colour unit-b alpha 0",
                                        "hide banner unit-b"}));
    EXPECT_EQ(log.Count(LogLevel::Info, "MAX: Initialized"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "MAX: Interstitial is loading..."), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "MAX: Rewarded video is loading..."), 1);
    service->callbacks.onSdkInitialized();  // a repeated report
    EXPECT_TRUE(service->TakeCalls().empty());
}

TEST_F(AdsMaxTest, FailedLoadsBackOffTwoToSixtyFourSecondsOfRealTime) {
    Start();
    service->TakeCalls();
    world.GetClock().SetTimeScale(0.f);  // the game paused: the reloads still come
    // The delay doubles with each failure in a row and stops growing at 64, so the sixth and
    // seventh failures wait equally long.
    const int delays[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) {
        const int delay = delays[i];
        service->callbacks.onAdLoadFailed(AdFormat::Interstitial, "unit-i", {204, "NO_FILL"});
        // The sixth and seventh failures write the same text, hence a count of 2 at the last pass.
        // The doubled backslash means the message holds a backslash and an n, not a line break.
        EXPECT_EQ(log.Count(LogLevel::Info,
                            "MAX: Interstital load failed with error code NO_FILL\\nRetrying in " +
                                std::to_string(delay) + "s..."),
                  i == 6 ? 2 : 1)
            << "failure " << i + 1;
        // Brackets the moment of the reload: for a delay of 2, nothing may be asked by 1.8 s and
        // exactly one load by 2.1 s. The margins absorb the 0.1 s step.
        RunSeconds(delay - 0.2);
        EXPECT_EQ(Loads(service->TakeCalls(), "load interstitial unit-i"), 0)
            << "early, at " << delay;
        RunSeconds(0.3);
        EXPECT_EQ(Loads(service->TakeCalls(), "load interstitial unit-i"), 1)
            << "after " << delay << " s";
    }
    service->callbacks.onAdLoaded(AdFormat::Interstitial, Ad("unit-i"));
    EXPECT_EQ(ads->GetInterstitialRetryAttempt(), 0) << "a fill resets the back-off";
    service->callbacks.onAdLoadFailed(AdFormat::Rewarded, "unit-r", {-1009, ""});
    EXPECT_EQ(
        log.Count(LogLevel::Info,
                  "MAX: Rewarded Video load failed with error code -1009\\nRetrying in 2s..."),
        1)
        << "a code without a name is shown by number";
}

// With the first failure at 0 s its reload is due at 2 s. The second, at 1 s, moves it to 5 s. At
// 3.5 s nothing has loaded, and at 5.1 s there is exactly one load, so the two timers never both
// fire.
TEST_F(AdsMaxTest, AFailureWhileAReloadIsPendingReplacesItWithTheNextDelay) {
    Start();
    service->TakeCalls();
    service->callbacks.onAdLoadFailed(AdFormat::Rewarded, "unit-r", {204, "NO_FILL"});
    RunSeconds(1.0);
    service->callbacks.onAdLoadFailed(AdFormat::Rewarded, "unit-r", {204, "NO_FILL"});
    RunSeconds(2.5);  // past the first timer's time
    EXPECT_EQ(Loads(service->TakeCalls(), "load rewarded unit-r"), 0)
        << "the first timer was cancelled";
    RunSeconds(1.6);  // 4 s after the second failure
    EXPECT_EQ(Loads(service->TakeCalls(), "load rewarded unit-r"), 1);
}

// Three closes are reported for two shows, yet each show's callback runs once. The first gets true
// because its reward came before the close; the second gets false, since the earlier reward is not
// carried over and its own comes after the close.
TEST_F(AdsMaxTest, RewardCountsOnlyWhenReportedBeforeHiddenAndResetsPerShow) {
    Start();
    std::vector<bool> outcomes;
    auto show = [&] { ads->ShowRewarded([&](bool ok) { outcomes.push_back(ok); }); };
    show();
    service->callbacks.onAdReceivedReward(Ad("unit-r"));
    service->callbacks.onAdReceivedReward(Ad("unit-r"));  // a repeat changes nothing
    service->callbacks.onAdHidden(AdFormat::Rewarded, Ad("unit-r"));
    service->callbacks.onAdHidden(AdFormat::Rewarded, Ad("unit-r"));  // a second close
    show();
    service->callbacks.onAdHidden(AdFormat::Rewarded, Ad("unit-r"));
    service->callbacks.onAdReceivedReward(Ad("unit-r"));  // too late: not on screen
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
    EXPECT_EQ(log.Count(LogLevel::Info, "Rewarded Video received reward"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "MAX: Rewarded Video dismissed"), 2);
    // The second close and the late reward each leave a warning.
    EXPECT_GE(log.Count(LogLevel::Warning, "not on screen; ignored"), 2);
}

TEST_F(AdsMaxTest, ASecondShowOrAFailedDisplayNeverCallsTheWrongCallback) {
    Start();
    service->TakeCalls();
    std::vector<std::string> heard;
    // This show holds the screen until the display failure below, so the next one is refused, and
    // the refusal goes to the second caller's callback and not to this one.
    ads->ShowRewarded([&](bool ok) { heard.push_back(ok ? "first true" : "first false"); });
    ads->ShowRewarded([&](bool ok) { heard.push_back(ok ? "second true" : "second false"); });
    EXPECT_EQ(heard, std::vector<std::string>{"second false"}) << "refused at once";
    EXPECT_FALSE(ads->IsRewardedReady()) << "nothing is ready while an ad is on screen";
    service->callbacks.onAdDisplayFailed(AdFormat::Rewarded, Ad("unit-r"),
                                         {-4205, "AD_DISPLAY_FAILED"});
    EXPECT_EQ(heard.size(), 1u) << "a failed display calls nobody";
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "MAX: Rewarded Video failed to display with error code: AD_DISPLAY_FAILED"),
              1);
    const auto calls = service->TakeCalls();
    EXPECT_EQ(Loads(calls, "load rewarded unit-r"), 1) << "reloads at once";
    int closed = 0;
    // Also proves that the failed display gave the screen back: had the rewarded ad still counted
    // as shown, this show would be refused.
    ads->ShowInterstitial([&] { ++closed; });
    service->callbacks.onAdHidden(AdFormat::Interstitial, Ad("unit-i"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "MAX: Interstitial dismissed"), 1);
}

// The service hears one request in all, the first show. Changing position sends nothing, and with
// an empty banner id both ShowBanner and HideBanner stay silent.
TEST_F(AdsMaxTest, BannerPositionsAndSizes) {
    Start();
    service->TakeCalls();
    EXPECT_EQ(ads->GetBannerId(), "unit-b");
    ads->SetBannerPosition(AdsBannerPosition::Center);
    ads->SetBannerPosition(AdsBannerPosition::TopLeft);
    EXPECT_EQ(ads->GetBannerId(), "unit-b") << "other positions keep the banner";
    ads->ShowBanner();
    ads->SetBannerPosition(AdsBannerPosition::Top);  // no top unit configured
    EXPECT_EQ(ads->GetBannerId(), "");
    ads->ShowBanner();
    ads->HideBanner();
    EXPECT_EQ(service->TakeCalls(), std::vector<std::string>{"show banner unit-b"});
    EXPECT_EQ(ads->GetBannerSize(), (std::pair<float, float>{320.f, 50.f}));
    service->tablet = true;
    EXPECT_EQ(ads->GetBannerSize(), (std::pair<float, float>{728.f, 90.f}));
}

TEST_F(AdsMaxTest, ABannerAskedForBeforeTheServiceStartedShowsOnceItHas) {
    ads = std::make_unique<AdsMax>();
    ads->ShowBanner();
    // The early request is remembered, not forwarded: the service has only been given its key and
    // told to start.
    EXPECT_EQ(service->TakeCalls(), (std::vector<std::string>{"key key-1", "initialize"}));
    service->callbacks.onSdkInitialized();
    const auto calls = service->TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "show banner unit-b") << "after the set-up hid it";
}

// Five reports go in and two events come out. The repeat for the same show, the negative amount
// and the NaN are dropped; the last two also leave a warning each.
TEST_F(AdsMaxTest, EachPaidImpressionGoesToAnalyticsAndAttributionOnce) {
    Start();
    ads->ShowRewarded(nullptr);
    service->callbacks.onAdRevenuePaid(AdFormat::Rewarded, Ad("unit-r", 0.0125));
    service->callbacks.onAdRevenuePaid(AdFormat::Rewarded, Ad("unit-r", 0.0125));  // repeat
    service->callbacks.onAdRevenuePaid(AdFormat::Banner, Ad("unit-b", -1.0));
    // NaN needs a check of its own, because every ordering comparison with it is false and a plain
    // test for a negative amount would let it through.
    service->callbacks.onAdRevenuePaid(AdFormat::Banner, Ad("unit-b", std::nan("")));
    service->callbacks.onAdRevenuePaid(AdFormat::MediumRectangle, Ad("unit-m", 0.5));

    ASSERT_EQ(analytics->GetNames(), (std::vector<std::string>{"ad_impression", "ad_impression"}))
        << "one for the rewarded ad, one for the medium rectangle";
    // The rewarded report came first, so its event is at index 0. The parameters are compared as a
    // vector, which makes their order part of the check.
    const auto& p = analytics->GetEvents()[0].parameters;
    const std::vector<Engine::AnalyticsParameter> expected{
        {"ad_platform", std::string("AppLovin")},
        {"ad_source", std::string("TestNetwork")},
        {"ad_unit_name", std::string("unit-r")},
        {"ad_format", std::string("REWARDED")},
        {"value", 0.0125},
        {"currency", std::string("USD")}};
    EXPECT_EQ(p, expected);
    ASSERT_EQ(attribution->GetAdRevenues().size(), 1u) << "medium rectangles send the event only";
    const Engine::AttributionAdRevenue& r = attribution->GetAdRevenues()[0];
    EXPECT_EQ(r.source, "applovin_max_sdk");
    EXPECT_EQ(r.revenue, (Engine::AttributionRevenue{0.0125, "USD"}));
    EXPECT_EQ(r.callbackParameters,
              (std::vector<Engine::AttributionParameter>{
                  {"network", "TestNetwork"}, {"unit", "unit-r"}, {"placement", "PopupX2Speed"}}));
    EXPECT_EQ(log.Count(LogLevel::Info, "MAX: Rewarded ad revenue paid"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "which is not an amount; ignored"), 2);
}

TEST_F(AdsMaxTest, AMissingAdUnitTurnsItsKindOffWithOneLine) {
    // Cleared before Start, so the adapter sees the empty unit from the beginning.
    TesselConfig::CONFIG.maxRewarded.clear();
    Start();
    const auto calls = service->TakeCalls();
    EXPECT_EQ(Loads(calls, "load rewarded "), 0);
    EXPECT_EQ(Loads(calls, "load interstitial unit-i"), 1);
    EXPECT_FALSE(ads->IsRewardedReady());
    EXPECT_TRUE(ads->IsInterstitialReady());
    EXPECT_EQ(log.Count(LogLevel::Warning, "no rewarded ad unit"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ad unit"), 1) << "the configured kinds are quiet";
}

// The adapter stays tied to the service it started. Once that is gone, shows end at once through
// their callbacks, unrewarded, so a waiting caller is not left hanging, and the reload that was
// due after 2 s asks nobody.
TEST_F(AdsMaxTest, AfterTheWorldReplacesItsServiceNothingIsAskedOfEitherAndShowsCloseAtOnce) {
    Start();
    service->callbacks.onAdLoadFailed(AdFormat::Rewarded, "unit-r", {204, "NO_FILL"});
    auto replacement = std::make_unique<ScriptedAdMediation>();
    ScriptedAdMediation* next = replacement.get();
    // Makes a wrong question visible: if the adapter asked the replacement, the banner size below
    // would be 728 by 90 instead of the 320 by 50 it falls back to.
    next->tablet = true;
    world.SetAdMediation(std::move(replacement));  // the started service is destroyed
    service = nullptr;

    std::vector<bool> rewarded;
    int closed = 0;
    ads->ShowRewarded([&](bool ok) { rewarded.push_back(ok); });
    ads->ShowInterstitial([&] { ++closed; });
    ads->ShowBanner();
    ads->HideBanner();
    RunSeconds(2.5);  // the pending reload's time
    EXPECT_EQ(rewarded, std::vector<bool>{false}) << "expected the show to close unrewarded";
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads->IsRewardedReady());
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_EQ(ads->GetBannerSize(), (std::pair<float, float>{320.f, 50.f}));
    EXPECT_FALSE(ads->GetAdOnScreen().has_value());
    EXPECT_TRUE(next->TakeCalls().empty()) << "the replacement never got this adapter's callbacks";
    // Logged once, however many calls find the service replaced.
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "MAX: the ad-mediation service this ad manager started was replaced"),
              1);
}

}  // namespace
}  // namespace Tessel
