// Rewarded ads played through the headless driver over the test ad network: a watched ad's
// double-speed boost halves the lift phases until its countdown ends and its button comes
// back; an ad closed early grants nothing.
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "platform/headless/HeadlessHost.h"
#include "sdk/RemoteConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace Apps {
namespace {

// The driver's answers to `script`, one per line, with the boost set to `boostSeconds`.
std::vector<nlohmann::json> Play(const std::string& script, std::int64_t boostSeconds) {
    Engine::HeadlessHost host({.resourceRoots = {LIFT_RESOURCE_DIR}, .testAds = {}});
    EXPECT_EQ(GameDriver::StartGame(host.GetWorld()), std::nullopt);
    Tessel::RemoteConfig::CONFIG.timeX2Speed = boostSeconds;
    GameDriver game(host.GetWorld());
    std::istringstream in(script);
    std::ostringstream out;
    ScriptDriver driver(host, out, game.GetHooks());
    EXPECT_EQ(driver.Run(in), 0) << out.str();
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line));
    return answers;
}

bool Visible(const nlohmann::json& state, const std::string& name) {
    const auto& v = state["visible"];
    return std::find(v.begin(), v.end(), name) != v.end();
}

std::int64_t Strength(const nlohmann::json& state) { return state["strength"].get<std::int64_t>(); }

// With the auto cycle of 1 s waiting and 1 s lifting, 6 s hold about 3 lifts of strength 1;
// at double speed about 6.
TEST(AdsScenarioTest, AWatchedAdsDoubleSpeedHalvesThePhasesUntilItsCountdownEnds) {
    const auto a = Play("state\nwait 6\nstate\n"              // [0] [1] [2]
                        "tap GameController.btnX2Speed\n"     // [3]
                        "state\nwait 3\nstate\n"              // [4] [5] [6]: the ad holds time
                        "ads skip\nframes 2\nstate\n"         // [7] [8] [9]
                        "wait 6\nstate\n"                     // [10] [11]
                        "wait 3\nstate\nwait 6\nstate\nquit\n",  // [12] [13] [14] [15] [16]
                        8);
    ASSERT_EQ(a.size(), 17u);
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
    const auto a = Play("ads nofill\nwait 1.5\ntap GameController.btnAutoClick\nstate\n"
                        "ads close\nwait 3\ntap GameController.btnX2Speed\nwait 2\nstate\nquit\n",
                        8);
    ASSERT_EQ(a.size(), 10u);
    const nlohmann::json& unfilled = a[3];
    EXPECT_FALSE(unfilled["autoClick"]);
    EXPECT_EQ(unfilled["ads"]["rewardedLoaded"], false);
    EXPECT_EQ(unfilled["ads"]["onScreen"], nullptr) << "nothing to show";
    const nlohmann::json& closed = a[8];
    EXPECT_FALSE(closed["x2Speed"]);
    EXPECT_EQ(closed["ads"]["onScreen"], nullptr) << "it closed itself before the reward";
    ASSERT_FALSE(closed["ads"]["recent"].empty());
    EXPECT_EQ(closed["ads"]["recent"].back()["rewarded"], false);
    EXPECT_TRUE(Visible(closed, "GameController.btnX2Speed"));
}

}  // namespace
}  // namespace Apps
