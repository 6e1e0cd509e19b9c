// The driver started over a remote document from an HTTP server started here on
// 127.0.0.1: the tuning values in force and the analytics written show in `state`.
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TestHttpServer.h"
#include "support/TestNameServer.h"
#include "tests/apps/DriverRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>

namespace Apps {
namespace {

class RemoteConfigScenarioTest : public ::testing::Test {
protected:
    // One run of the driver over `source`: the answers, one per line.
    std::vector<nlohmann::json> Run(const std::string& source, const std::string& script) {
        Engine::HeadlessHostOptions options{.dataDir = data.GetPath(), .resourceRoots = {LIFT_RESOURCE_DIR}};
        DesktopServices services = DesktopServices::Create(data.GetPath(), source);
        options.analytics = std::move(services.analytics);
        options.attribution = std::move(services.attribution);
        options.remoteConfig = std::move(services.remoteConfig);
        Engine::HeadlessHost host(std::move(options));
        Engine::World& world = host.GetWorld();
        EXPECT_EQ(GameDriver::StartGame(world, [&] { DesktopServices::Start(world); }), std::nullopt);
        std::vector<nlohmann::json> answers = Testing::PlayScript(host, script);
        host.Shutdown();
        return answers;
    }

    Engine::Testing::TempFolder data;
    Engine::Testing::TestHttpServer http;
};

TEST_F(RemoteConfigScenarioTest, RemoteDocumentSetsTheTuningValuesReadBackFromState) {
    http.Route("/tuning.json", {.body = R"({"timeX2Speed":"45","minCoinToShowPopupOffer":"2000"})"});
    const std::vector<nlohmann::json> answers = Run(http.Url("/tuning.json"), "remote\nstate\nquit\n");
    ASSERT_EQ(answers.size(), 3u);
    const nlohmann::json& remote = answers[1]["remoteConfig"];
    EXPECT_EQ(remote["timeX2Speed"], 45);
    EXPECT_EQ(remote["minCoinToShowPopupOffer"], 2000);
    EXPECT_EQ(remote["timeAutoClick"], 120) << "keys the document leaves out keep the built-in defaults";
    EXPECT_EQ(remote.size(), 12u);
    EXPECT_EQ(answers[1]["analytics"], (nlohmann::json{{"login", 1}}));
    EXPECT_EQ(answers[0], (nlohmann::json{{"ok", true}, {"settled", true}}));
    EXPECT_EQ(http.GetRequestCount("/tuning.json"), 1);
}

TEST_F(RemoteConfigScenarioTest, UnansweredServerNeitherDelaysTheGameNorLosesTheLastGoodValues) {
    http.Route("/tuning.json", {.body = R"({"timeX2Speed":"45"})"});
    Run(http.Url("/tuning.json"), "remote\nquit\n");
    http.Route("/slow.json", {.silent = true});
    const auto start = std::chrono::steady_clock::now();
    const std::vector<nlohmann::json> answers =
        Run(http.Url("/slow.json"), "state\nwait 1\nstate\nremote 1.5\nstate\nquit\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "the fetch runs beside the game and ends with it";
    EXPECT_EQ(answers[0]["texts"].is_object(), true) << "the game scene is up at once";
    EXPECT_EQ(answers[3], (nlohmann::json{{"ok", true}, {"settled", false}})) << "still fetching";
    EXPECT_EQ(answers[4]["remoteConfig"]["timeX2Speed"], 45)
        << "the cached document is in force while the fetch waits for its server";

    const std::vector<nlohmann::json> refused = Run("http://127.0.0.1:1/tuning.json", "remote\nstate\nquit\n");
    EXPECT_EQ(refused[1]["remoteConfig"]["timeX2Speed"], 45) << "the cached document of the good run";
}

TEST_F(RemoteConfigScenarioTest, TheSettingsFileNamesTheNameServersOfTheSourcesHost) {
    Engine::Testing::TestNameServer names;
    names.Add("tuning.test", "127.0.0.1");
    data.Write("services.json", nlohmann::json{{"nameServers", names.Address()}}.dump());
    http.Route("/tuning.json", {.body = R"({"timeX2Speed":"33"})"});
    std::string url = http.Url("/tuning.json");
    url.replace(url.find("127.0.0.1"), 9, "tuning.test");
    const std::vector<nlohmann::json> answers = Run(url, "remote\nstate\nquit\n");
    EXPECT_EQ(answers[0], (nlohmann::json{{"ok", true}, {"settled", true}}));
    EXPECT_EQ(answers[1]["remoteConfig"]["timeX2Speed"], 33);
    EXPECT_GT(names.GetQueryCount(), 0);
}

}  // namespace
}  // namespace Apps
