// The designers' reader of the analytics logs (tools/analytics_report.py) over logs the
// SDK's fan-out wrote through the desktop back ends.
#include "apps/DesktopServices.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "platform/services/ServiceTime.h"
#include "sdk/AdjustLogger.h"
#include "sdk/FirebaseManager.h"
#include "sdk/SplashScene.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>

namespace Apps {
namespace {

using Tessel::GameLoggerAdsState;
using Tessel::GameLoggerAdsType;

// Runs the report script on logs that the real SDK calls have just written, and checks its counts.
// The test fills a temporary folder through a world with the desktop back ends, lets that world
// go, adds a broken log file and then asks for the report as JSON and as text. RunTool hands back
// what the script printed; its error output is dropped, so a script that fails early shows up as
// empty text.
std::string RunTool(const std::string& arguments) {
    const std::string command = "python3 '" LIFT_RESOURCE_DIR "/../tools/analytics_report.py' " +
                                arguments + " 2>/dev/null";
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        // fread may return less than a full buffer, so only the `n` bytes read are appended; zero
        // ends the loop.
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            out.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return out;
}

TEST(AnalyticsReportTest, PrintsTheDaysEventsAndTheAdFunnelPerPlacement) {
    // A non-zero exit status means the interpreter could not be run, and the test is skipped
    // rather than failed.
    if (std::system("python3 --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    Engine::Testing::TempFolder data;
    // The day of the log lines, taken before they are written.
    const std::string day =
        Platform::ServiceTime::IsoText(Platform::ServiceTime::NowMilliseconds()).substr(0, 10);
    {
        // The world lives only in this block, so it and the back ends moved into it are destroyed
        // before the script reads the folder.
        Engine::WorldOptions options;
        DesktopServices services = DesktopServices::Create(data.GetPath(), "");
        options.analytics = std::move(services.analytics);
        options.attribution = std::move(services.attribution);
        options.remoteConfig = std::move(services.remoteConfig);
        options.resourceReader = nullptr;
        Engine::World world(std::move(options));
        Tessel::TesselConfig::CONFIG.adjustAppToken = "app";
        Tessel::TesselConfig::CONFIG.adjustEventShowInterstitial = "inter";
        Tessel::TesselConfig::CONFIG.adjustEventShowRewarded = "rshow";
        Tessel::TesselConfig::CONFIG.adjustEventCompleteRewarded = "rdone";
        DesktopServices::PlaceSdkObjects(world, {.autoConnect = false});
        Tessel::SplashScene::isInitialized = true;
        Tessel::TesselSdk::RuntimeInit();
        // Without resources the fan-out has no tokens; give "log_ads" one as the scene would.
        world.Find("TesselLogger")->GetComponent<Tessel::AdjustLogger>()->eventToTokens["log_ads"] =
            "logads";
        Tessel::FirebaseManager::firebaseInitialized = true;
        // Two rewarded shows, one completed and one failed, and one interstitial show with no
        // outcome.
        const struct {
            GameLoggerAdsType type;
            GameLoggerAdsState state;
            const char* placement;
        } ads[] = {
            {GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, "Game_BtnX2Speed"},
            {GameLoggerAdsType::REWARDED, GameLoggerAdsState::COMPLETE, "Game_BtnX2Speed"},
            {GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, "Game_BtnX2Speed"},
            {GameLoggerAdsType::REWARDED, GameLoggerAdsState::FAIL, "Game_BtnX2Speed"},
            {GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::SHOW, "Game_ShowWhenPlay"},
        };
        for (const auto& ad : ads) {
            // 13 steps of 0.25 s make 3.25 s; 12 would land exactly on the 3 s limit.
            for (int i = 0; i < 13; ++i) world.Step(0.25f);  // past the 3 s between ad events
            Tessel::TesselSdk::LogAds(ad.type, ad.state, ad.placement);
        }
    }
    // The text stops inside a string, so the line is not valid JSON. The temporary stream closes
    // at the end of the statement, which puts the text on disk before the script starts.
    std::ofstream(data / "analytics" / "29990101T000000.000Z.jsonl")
        << "{\"time\":\"2999-01-01T0";  // cut short

    // Parsing throws on empty output, so a script that printed nothing fails the test here.
    const nlohmann::json report = nlohmann::json::parse(
        RunTool("--data-dir '" + data.GetPath().string() + "' --day " + day + " --json"));
    // The whole object is compared, so an unexpected event fails too. The failed ad has no event
    // of its own here and is seen only in the funnel below.
    EXPECT_EQ(report["events"], (nlohmann::json{{"ad_show_rewarded", 2},
                                                {"ad_complete_rewarded", 1},
                                                {"ad_show_interstitial", 1},
                                                {"login", 1}}))
        << report.dump();
    EXPECT_EQ(report["adFunnel"]["REWARDED Game_BtnX2Speed"],
              (nlohmann::json{{"shown", 2}, {"completed", 1}, {"failed", 1}}));
    EXPECT_EQ(report["adFunnel"]["INTERSTITIAL Game_ShowWhenPlay"],
              (nlohmann::json{{"shown", 1}, {"completed", 0}, {"failed", 0}}));
    // All five LogAds calls carry this token, the failed one included.
    EXPECT_EQ(report["attributionTokens"]["logads"], 5);
    // The bad line is reported under its file's name, although that file is not named for the day
    // asked for.
    EXPECT_EQ(report["skippedLines"], (nlohmann::json{{"29990101T000000.000Z.jsonl", 1}}))
        << "skipped, not fatal";

    // Without `--json` the script prints its text form; looking for one funnel row is enough to
    // show that it has content.
    const std::string text = RunTool("--data-dir '" + data.GetPath().string() + "' --day " + day);
    EXPECT_NE(text.find("REWARDED Game_BtnX2Speed"), std::string::npos) << text;
}

}  // namespace
}  // namespace Apps
