// Rewarded ads played through the headless driver over the test ad network: a watched ad's
// double-speed boost halves the lift phases until its countdown ends and its button comes
// back; an ad closed early grants nothing.
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopAttribution.h"
#include "sdk/RemoteConfig.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Apps {
namespace {

// The driver's answers to `script`, one per line, with the boost set to `boostSeconds`.
std::vector<nlohmann::json> Play(const std::string& script, std::int64_t boostSeconds) {
    // No data folder is given to this host, unlike the one in the logs test below; the script's
    // effects are read from the driver's answers alone.
    Platform::HeadlessHost host({.resourceRoots = {LIFT_RESOURCE_DIR}, .testAds = {}});
    EXPECT_EQ(GameDriver::StartGame(host.GetWorld(), {.scene = "Game"}), std::nullopt);
    // Set after the start and before the script, so a boost earned in the script lasts this long.
    // CONFIG is one object for the whole process, so the value outlives this call.
    Tessel::RemoteConfig::CONFIG.timeX2Speed = boostSeconds;
    return Testing::PlayScript(host, script);
}

// The full name has to match, owner and field, as in "GameController.btnX2Speed". The state must
// hold "visible": operator[] on a const json does not add a missing key.
bool Visible(const nlohmann::json& state, const std::string& name) {
    const auto& v = state["visible"];
    return std::find(v.begin(), v.end(), name) != v.end();
}

std::int64_t Strength(const nlohmann::json& state) {
    return state["strength"].get<std::int64_t>();
}

// With the auto cycle of 1 s waiting and 1 s lifting, 6 s hold about 3 lifts of strength 1;
// at double speed about 6.
TEST(AdsScenarioTest, AWatchedAdsDoubleSpeedHalvesThePhasesUntilItsCountdownEnds) {
    // Each script line gives one answer, quit included, so inserting a line shifts the indices
    // used below. The boost of 8 s is still on after the first wait of 6 s and over after 3 s
    // more, at 9 s.
    const auto a = Play(
        "state\nwait 6\nstate\n"                 // [0] [1] [2]
        "tap GameController.btnX2Speed\n"        // [3]
        "state\nwait 3\nstate\n"                 // [4] [5] [6]: the ad holds time
        "ads skip\nframes 2\nstate\n"            // [7] [8] [9]
        "wait 6\nstate\n"                        // [10] [11]
        "wait 3\nstate\nwait 6\nstate\nquit\n",  // [12] [13] [14] [15] [16]
        8);
    // An ASSERT, because the indices up to 15 below would otherwise read past the end of a short
    // list.
    ASSERT_EQ(a.size(), 17u);
    // 6 s over a cycle of 2 s are 3 lifts; the range of 2 to 4 allows for where in the cycle the
    // wait begins and ends.
    const std::int64_t plain = Strength(a[2]) - Strength(a[0]);
    EXPECT_GE(plain, 2);
    EXPECT_LE(plain, 4);
    EXPECT_EQ(a[4]["ads"]["onScreen"]["placement"], "Game_BtnX2Speed");
    EXPECT_EQ(a[6]["ads"]["onScreen"]["rewardEarned"], false) << "3 s of a 5 s ad";
    EXPECT_EQ(Strength(a[6]), Strength(a[4])) << "no lifts while the ad holds game time";
    EXPECT_EQ(a[7], nlohmann::json({{"ok", true}, {"skipped", true}}));
    const nlohmann::json& boosted = a[9];
    EXPECT_TRUE(boosted["x2Speed"]);
    EXPECT_FALSE(Visible(boosted, "GameController.btnX2Speed")) << "hidden while it runs";
    EXPECT_EQ(boosted["ads"]["recent"].back()["rewarded"], true);
    // The cycle is now 1 s, so 6 s hold about 6 lifts. The range 5 to 7 does not overlap the plain
    // 2 to 4, so an unchanged speed cannot pass.
    const std::int64_t fast = Strength(a[11]) - Strength(a[9]);
    EXPECT_GE(fast, 5) << "twice the lifts in the same time";
    EXPECT_LE(fast, 7);
    const nlohmann::json& after = a[13];
    EXPECT_FALSE(after["x2Speed"]);
    EXPECT_TRUE(Visible(after, "GameController.btnX2Speed")) << "back when the countdown ends";
    const std::int64_t again = Strength(a[15]) - Strength(a[13]);
    EXPECT_GE(again, 2) << "full-length phases again";
    EXPECT_LE(again, 4);
}

TEST(AdsScenarioTest, NoFillRefusesAtOnceAndAnAdClosedEarlyGrantsNothing) {
    // Two modes in one run: the state at [3] is taken with no ad to be had, the one at [8] after
    // an ad that opened and closed by itself during the 2 s wait.
    const auto a = Play(
        "ads nofill\nwait 1.5\ntap GameController.btnAutoClick\nstate\n"
        "ads close\nwait 3\ntap GameController.btnX2Speed\nwait 2\nstate\nquit\n",
        8);
    ASSERT_EQ(a.size(), 10u);
    const nlohmann::json& unfilled = a[3];
    EXPECT_FALSE(unfilled["autoClick"]);
    EXPECT_EQ(unfilled["ads"]["rewardedLoaded"], false);
    // The comparison is with JSON null, which the state gives when no ad is on screen.
    EXPECT_EQ(unfilled["ads"]["onScreen"], nullptr) << "nothing to show";
    const nlohmann::json& closed = a[8];
    EXPECT_FALSE(closed["x2Speed"]);
    EXPECT_EQ(closed["ads"]["onScreen"], nullptr) << "it closed itself before the reward";
    // Calling back() on an empty array is undefined, so this has to stop the test first.
    ASSERT_FALSE(closed["ads"]["recent"].empty());
    EXPECT_EQ(closed["ads"]["recent"].back()["rewarded"], false);
    EXPECT_TRUE(Visible(closed, "GameController.btnX2Speed"));
}

// Every line of the JSON-lines logs in `folder`.
std::vector<nlohmann::json> LogLines(const std::filesystem::path& folder) {
    std::vector<nlohmann::json> lines;
    // A folder that was never made gives an empty list, and the counts then fail with a readable
    // message; directory_iterator would throw instead.
    if (!std::filesystem::exists(folder)) return lines;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

// Lines that mention `text` (and `also`, when given).
int Mentions(const std::vector<nlohmann::json>& lines, const std::string& text,
             const std::string& also = {}) {
    int n = 0;
    for (const nlohmann::json& line : lines) {
        // The dump is compact JSON with its quotes, so a search for "\"REWARDED\"" finds that
        // exact string and not a longer word that contains it.
        const std::string s = line.dump();
        // Adds 0 or 1 per line, however often the text occurs in it. An empty `also` is found at
        // position 0 of any string, so the default leaves the count to `text` alone.
        n += s.find(text) != std::string::npos && s.find(also) != std::string::npos;
    }
    return n;
}

TEST(AdsScenarioTest, AWatchedAdsImpressionIsInTheAnalyticsAndAttributionLogs) {
    Engine::Testing::TempFolder data;
    {
        // The inner block ends the host before the logs are read, so lines written as late as its
        // destruction are counted too.
        Platform::HeadlessHostOptions options{
            .dataDir = data.GetPath(), .resourceRoots = {LIFT_RESOURCE_DIR}, .testAds = {}};
        DesktopServices services = DesktopServices::Create(data.GetPath(), "");
        options.analytics = std::move(services.analytics);
        options.attribution = std::move(services.attribution);
        options.remoteConfig = std::move(services.remoteConfig);
        Platform::HeadlessHost host(std::move(options));
        Engine::World& world = host.GetWorld();
        ASSERT_EQ(GameDriver::StartGame(world, Testing::WithServices()), std::nullopt);
        // The answers are dropped here; a tap that failed shows up as a missing impression in the
        // counts below.
        Testing::PlayScript(host,
                            "wait 4\ntap GameController.btnX2Speed\nads skip\nframes 2\nquit\n");
    }
    const auto analytics = LogLines(data.GetPath() / Platform::DesktopAnalytics::FOLDER);
    const auto attribution = LogLines(data.GetPath() / Platform::DesktopAttribution::FOLDER);
    // The banner's impression and the rewarded ad's, each reported to both services once.
    EXPECT_EQ(Mentions(analytics, "ad_impression"), 2) << nlohmann::json(analytics).dump();
    // One of the two impressions is the rewarded ad's; the other is the banner's.
    EXPECT_EQ(Mentions(analytics, "\"REWARDED\""), 1);
    EXPECT_EQ(Mentions(attribution, "applovin_max_sdk"), 2) << nlohmann::json(attribution).dump();
    EXPECT_EQ(Mentions(attribution, "applovin_max_sdk", "Game_BtnX2Speed"), 1)
        << "the rewarded ad's record names its placement";
}

}  // namespace
}  // namespace Apps
