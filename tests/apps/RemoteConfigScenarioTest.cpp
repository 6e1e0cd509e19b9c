// The driver started over a remote document from an HTTP server started here on
// 127.0.0.1: the tuning values in force and the analytics written show in `state`.
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TestHttpServer.h"
#include "support/TestNameServer.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>

namespace Apps {
namespace {

// Runs the driver in this process over a chosen configuration source and checks the JSON answers
// to `remote` and `state`. Each call of the fixture's Run builds new services and a new host,
// starts the game, plays a script and shuts the host down. The data folder and the HTTP server
// belong to the fixture, so a document cached by one Run is there for the next Run of the same
// test. These options switch a Run to missing attribution settings or to another expected exit
// code.
struct RunOptions {
    bool startServices = true;  // false: the attribution settings are missing, so the SDK's
                                // start-up ends before the remote configuration
    int exitCode = 0;
};

class RemoteConfigScenarioTest : public ::testing::Test {
protected:
    // One run of the driver over `source`: the answers, one per line.
    std::vector<nlohmann::json> Run(const std::string& source, const std::string& script,
                                    RunOptions run = {}) {
        std::vector<std::filesystem::path> roots{LIFT_RESOURCE_DIR};
        if (!run.startServices) {
            // An SDK configuration without the attribution service's settings.
            std::filesystem::create_directories(data.GetPath() / "no-attribution");
            data.Write("no-attribution/tessel-service.txt", "tesselAppId=0\n");
            // Goes in front of the real resource folder, so that the short tessel-service.txt is
            // met before the full one.
            roots.insert(roots.begin(), data.GetPath() / "no-attribution");
        }
        Platform::HeadlessHostOptions options{.dataDir = data.GetPath(), .resourceRoots = roots};
        DesktopServices services = DesktopServices::Create(data.GetPath(), source);
        // The services have to be in the options before the host is built, because the host takes
        // the options over as a whole.
        options.analytics = std::move(services.analytics);
        options.attribution = std::move(services.attribution);
        options.remoteConfig = std::move(services.remoteConfig);
        Platform::HeadlessHost host(std::move(options));
        Engine::World& world = host.GetWorld();
        EXPECT_EQ(GameDriver::StartGame(world, Testing::WithServices()), std::nullopt);
        std::vector<nlohmann::json> answers = Testing::PlayScript(host, script, run.exitCode);
        // Shut down before returning, so a following Run on the same folder starts after this one
        // has ended.
        host.Shutdown();
        return answers;
    }

    Engine::Testing::TempFolder data;
    Engine::Testing::TestHttpServer http;
};

TEST_F(RemoteConfigScenarioTest, RemoteDocumentSetsTheTuningValuesReadBackFromState) {
    // The document holds its numbers as strings; `state` must show them as numbers, "45" as 45.
    http.Route("/tuning.json",
               {.body = R"({"timeX2Speed":"45","minCoinToShowPopupOffer":"2000"})"});
    const std::vector<nlohmann::json> answers =
        Run(http.Url("/tuning.json"), "remote\nstate\nquit\n");
    ASSERT_EQ(answers.size(), 3u);
    const nlohmann::json& remote = answers[1]["remoteConfig"];
    EXPECT_EQ(remote["timeX2Speed"], 45);
    EXPECT_EQ(remote["minCoinToShowPopupOffer"], 2000);
    EXPECT_EQ(remote["timeAutoClick"], 120)
        << "keys the document leaves out keep the built-in defaults";
    // Two values come from the document and the other ten are defaults, so a partial document does
    // not shrink the set.
    EXPECT_EQ(remote.size(), 12u);
    // An exact comparison: one login and no other event.
    EXPECT_EQ(answers[1]["analytics"], (nlohmann::json{{"login", 1}}));
    EXPECT_EQ(answers[0], (nlohmann::json{{"ok", true}, {"settled", true}}));
    EXPECT_EQ(http.GetRequestCount("/tuning.json"), 1);
}

TEST_F(RemoteConfigScenarioTest, UnansweredServerNeitherDelaysTheGameNorLosesTheLastGoodValues) {
    http.Route("/tuning.json", {.body = R"({"timeX2Speed":"45"})"});
    // Run for its effect on the data folder: it leaves the document with 45 cached there. The
    // answers are not needed.
    Run(http.Url("/tuning.json"), "remote\nquit\n");
    http.Route("/slow.json", {.silent = true});
    const auto start = std::chrono::steady_clock::now();
    // Answers follow the commands: 0, 2 and 4 are the states, 1 is the wait and 3 is `remote`,
    // which gives up after its limit of 1.5 seconds.
    const std::vector<nlohmann::json> answers =
        Run(http.Url("/slow.json"), "state\nwait 1\nstate\nremote 1.5\nstate\nquit\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "the fetch runs beside the game and ends with it";
    EXPECT_EQ(answers[0]["texts"].is_object(), true) << "the game scene is up at once";
    EXPECT_EQ(answers[3], (nlohmann::json{{"ok", true}, {"settled", false}})) << "still fetching";
    EXPECT_EQ(answers[4]["remoteConfig"]["timeX2Speed"], 45)
        << "the cached document is in force while the fetch waits for its server";

    // Nothing is expected to listen on port 1, so this covers a failed connection, where
    // /slow.json covered a server that accepts but stays silent.
    const std::vector<nlohmann::json> refused =
        Run("http://127.0.0.1:1/tuning.json", "remote\nstate\nquit\n");
    EXPECT_EQ(refused[1]["remoteConfig"]["timeX2Speed"], 45)
        << "the cached document of the good run";
}

TEST_F(RemoteConfigScenarioTest, TheSettingsFileNamesTheNameServersOfTheSourcesHost) {
    Engine::Testing::TestNameServer names;
    // The .test domain is reserved for testing and has no public entry, so the name resolves
    // through this server or not at all.
    names.Add("tuning.test", "127.0.0.1");
    // Must be written before Run, which hands the folder to DesktopServices::Create.
    data.Write("services.json", nlohmann::json{{"nameServers", names.Address()}}.dump());
    http.Route("/tuning.json", {.body = R"({"timeX2Speed":"33"})"});
    std::string url = http.Url("/tuning.json");
    url.replace(url.find("127.0.0.1"), 9, "tuning.test");
    const std::vector<nlohmann::json> answers = Run(url, "remote\nstate\nquit\n");
    EXPECT_EQ(answers[0], (nlohmann::json{{"ok", true}, {"settled", true}}));
    EXPECT_EQ(answers[1]["remoteConfig"]["timeX2Speed"], 33);
    // Shows that the lookup really went through the configured name server.
    EXPECT_GT(names.GetQueryCount(), 0);
}

TEST_F(RemoteConfigScenarioTest, RemoteAnswersAtOnceWhenNoFetchCanSettleAndSaysWhy) {
    // A `remote` that waited for a fetch nobody started would answer only after its limit.
    const std::vector<nlohmann::json> off =
        Run(http.Url("/tuning.json"), "remote\nquit\n", {.startServices = false});
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0], (nlohmann::json{{"ok", true}, {"settled", false}, {"fetch", "not started"}}))
        << "with the services off no fetch runs in this run";

    // A fetch that failed counts as settled, with its reason given; one that was not started, as
    // above, stays unsettled.
    const std::vector<nlohmann::json> noSource = Run("", "remote\nquit\n");
    ASSERT_EQ(noSource.size(), 2u);
    EXPECT_EQ(noSource[0]["settled"], true);
    EXPECT_EQ(noSource[0].value("fetch", ""), "failed");
    EXPECT_EQ(noSource[0].value("reason", ""), "no remote configuration source is set")
        << noSource[0];
}

TEST_F(RemoteConfigScenarioTest, RemoteRefusesALimitThatIsNotAFiniteNumberOfSeconds) {
    http.Route("/tuning.json", {.body = R"({"timeX2Speed":"45"})"});
    // Covers infinities, not-a-number, a value too large for a double (1e999), a negative number
    // and a number with text after it.
    const std::vector<std::string> limits = {"inf", "-inf", "infinity", "nan", "1e999", "-1", "5s"};
    std::string script;
    // One line per limit keeps answer i with limit i; the extra answer at the end belongs to
    // `quit`.
    for (const std::string& limit : limits) script += "remote " + limit + "\n";
    const std::vector<nlohmann::json> answers =
        Run(http.Url("/tuning.json"), script + "quit\n", {.exitCode = 1});
    ASSERT_EQ(answers.size(), limits.size() + 1);
    for (std::size_t i = 0; i < limits.size(); ++i) {
        EXPECT_EQ(answers[i]["ok"], false) << "remote " << limits[i] << ": " << answers[i];
        // The quotes are part of the search, so the error must repeat the argument exactly as
        // typed.
        EXPECT_NE(answers[i].value("error", "").find("'" + limits[i] + "'"), std::string::npos)
            << answers[i];
    }
}

}  // namespace
}  // namespace Apps
