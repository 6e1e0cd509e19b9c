// The SDK state: the install-time rule, the Unix clock, and the remote tuning defaults.
#include "sdk/AppUtils.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselSdk.h"

#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

namespace Tessel {
namespace {

using Engine::LogLevel;

// 2025-03-05T09:07:00.123Z
constexpr double MARCH_5_2025_MS = 1741165620123.0;

// Starts a world with the fixture, so each test begins with clear SDK state and, as the
// first-start test asserts, no stored install time.
class TesselSdkTest : public ::testing::Test {
protected:
    Engine::PreferenceStore& Prefs() { return world.GetPreferences(); }

    ::Testing::RecordingLogSink log;
    Engine::World world;
};

// Makes its own worlds instead of using the fixture, because it needs one to end and another to
// start within the test.
TEST(TesselSdkStateTest, StateStartsClearAndResetsBetweenWorlds) {
    ::Testing::RecordingLogSink log;
    {
        Engine::World world;
        EXPECT_EQ(TesselSdk::timeInstall, 0.f);
        EXPECT_FALSE(TesselSdk::isInitialized);
        // Dirties each piece of state to be checked: the SDK's fields, the remote tuning and the
        // clock source.
        TesselSdk::timeInstall = 5.f;
        TesselSdk::isInitialized = true;
        RemoteConfig::CONFIG.timeX2Speed = 1;
        AppUtils::SetClockSource([] { return 1.0; });
    }
    Engine::World next;
    EXPECT_EQ(TesselSdk::timeInstall, 0.f);
    EXPECT_FALSE(TesselSdk::isInitialized);
    EXPECT_EQ(RemoteConfig::CONFIG, RemoteConfig{});
    // The source left behind gives 1 ms, which reads as 0 s, so a present-day time can only come
    // from the system clock.
    EXPECT_GT(AppUtils::CurrentTimeSeconds(), 1700000000) << "the system clock is back";
}

TEST_F(TesselSdkTest, RemoteConfigDefaults) {
    const RemoteConfig& c = RemoteConfig::CONFIG;
    EXPECT_EQ(c.appVersion, 0);
    EXPECT_EQ(c.minLevelToShowInterstitial, 0);
    EXPECT_EQ(c.timeStartToShowInterstitial, 60.f);
    EXPECT_EQ(c.timeBetweenShowInterstitial, 30.f);
    EXPECT_EQ(c.minLevelToShowBanner, 0);
    EXPECT_EQ(c.timeStartToShowBanner, 0.f);
    EXPECT_EQ(c.maxPriceCoinToGetSkinByRewarded, 300000);
    EXPECT_EQ(c.timeToCheckShowInterstitialInGame, 60);
    EXPECT_EQ(c.timeX2Speed, 120);
    EXPECT_EQ(c.timeAutoClick, 120);
    EXPECT_EQ(c.timeToCheckShowPopupOffer, 90);
    EXPECT_EQ(c.minCoinToShowPopupOffer, 500);
}

TEST_F(TesselSdkTest, FirstStartStoresTheInstallTimeAndLaterStartsKeepIt) {
    AppUtils::SetClockSource([] { return MARCH_5_2025_MS; });
    ASSERT_FALSE(Prefs().HasKey(TesselSdk::PREF_TIME_INSTALL));
    TesselSdk::RecordInstallTime();

    // The seconds are rounded to what a float can hold: 1741165620 becomes 1741165568, the nearest
    // multiple of 128, 52 s earlier.
    const float expected = static_cast<float>(1741165620);
    EXPECT_EQ(TesselSdk::timeInstall, expected);
    EXPECT_EQ(Prefs().GetFloat(TesselSdk::PREF_TIME_INSTALL), expected);
    EXPECT_EQ(std::fmod(TesselSdk::timeInstall, 128.f), 0.f)
        << "a float at present-day times steps by 128 s";

    // A day later, far more than one 128 s step, so an install time taken anew would differ from
    // the stored one.
    AppUtils::SetClockSource([] { return MARCH_5_2025_MS + 86400000.0; });
    // Clearing the field stands in for a new start of the app; the value must then come back from
    // the preferences.
    TesselSdk::timeInstall = 0.f;
    TesselSdk::RecordInstallTime();
    EXPECT_EQ(TesselSdk::timeInstall, expected);
    EXPECT_EQ(Prefs().GetFloat(TesselSdk::PREF_TIME_INSTALL), expected);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(TesselSdkTest, UnusableStoredInstallTimeIsKeptAsideAndReplaced) {
    AppUtils::SetClockSource([] { return MARCH_5_2025_MS; });
    // Not a number, negative and infinite: three values that are present in the store but cannot
    // be an install time.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), -5.f, std::numeric_limits<float>::infinity()}) {
        log.Clear();
        // The store still holds the repaired value of the previous round, so each round plants its
        // own bad one.
        Prefs().SetFloat(TesselSdk::PREF_TIME_INSTALL, bad);
        TesselSdk::RecordInstallTime();
        EXPECT_EQ(TesselSdk::timeInstall, static_cast<float>(1741165620)) << bad;
        EXPECT_EQ(Prefs().GetFloat(TesselSdk::PREF_TIME_INSTALL), static_cast<float>(1741165620))
            << bad;
        const float kept = Prefs().GetFloat(TesselSdk::PREF_TIME_INSTALL_BAD);
        // NaN is not equal even to itself, so that case needs isnan; the other two are compared
        // directly.
        EXPECT_TRUE(std::isnan(bad) ? std::isnan(kept) : kept == bad) << bad;
        EXPECT_EQ(log.Count(LogLevel::Warning, "SDK: stored install time"), 1) << bad;
    }
}

TEST_F(TesselSdkTest, ClockTruncates) {
    struct Case {
        double sourceMs;
        std::int64_t ms;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {1000999.0, 1000999, 1000},
        {1999.9, 1999, 1},
        {MARCH_5_2025_MS + 0.999, 1741165620123, 1741165620},
        {-1500.5, -1500, -1},
        {0.0, 0, 0},
    };
    for (const Case& c : cases) {
        AppUtils::SetClockSource([&] { return c.sourceMs; });
        EXPECT_EQ(AppUtils::CurrentTimeMiliseconds(), c.ms) << c.sourceMs;
        EXPECT_EQ(AppUtils::CurrentTimeSeconds(), c.seconds) << c.sourceMs;
    }
}

TEST_F(TesselSdkTest, SystemClockIsUnixTime) {
    using namespace std::chrono;
    // The reading is held between two readings of the system clock, so the test needs no tolerance
    // for the time the calls take.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t now = AppUtils::CurrentTimeMiliseconds();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace Tessel
