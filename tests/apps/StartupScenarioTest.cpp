// The run from the splash on: the headless program's fresh install going from the splash to
// the game in the splash time with the SDK's four services started and a second run keeping
// the install time; a missing attribution setting that leaves the SDK unstarted while the
// game is still reached; a broken game configuration ending the program; and two runs on
// one data folder with a cached remote document giving the same timeline.
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "engine/IRemoteConfig.h"
#include "engine/Log.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/services/DesktopRemoteConfig.h"
#include "support/ChildProcess.h"
#include "support/TestHttpServer.h"
#include "tests/support/DriverRun.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>

namespace Apps {
namespace {

using Engine::Testing::ChildProcess;
using Engine::Testing::TempFolder;
using Json = nlohmann::json;

const Json ALL_SERVICES = Json::array({"server", "attribution", "analytics", "ads"});

// The answers of the headless program to `script` on `data`, with its exit status.
struct ProgramRun {
    std::vector<Json> answers;
    int status = -1;
};

ProgramRun RunProgram(const TempFolder& data, const std::string& script,
                      const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments{LIFT_HEADLESS_PROGRAM,    "play",     "--data-dir",
                                       (data / "save").string(), "--server", "off"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ChildProcess child(arguments, data / "stderr.txt");
    ProgramRun run;
    EXPECT_TRUE(child.Write(script));
    child.CloseInput();
    for (std::optional<std::string> line = child.ReadLine(); line; line = child.ReadLine())
        run.answers.push_back(Json::parse(*line));
    run.status = child.Wait();
    return run;
}

Json StoredPreferences(const TempFolder& data) {
    std::ifstream in(data / "save" / "prefs.json");
    return Json::parse(in);
}

TEST(StartupScenarioTest,
     AFreshInstallGoesFromTheSplashToTheGameAndKeepsItsInstallTime_SpawnsProcess) {
    TempFolder data;
    const ProgramRun first =
        RunProgram(data, "state\nwait 2.9\nstate\nwait 0.1\nframes 6\nstate\nquit\n");
    ASSERT_EQ(first.answers.size(), 7u) << data.Read("stderr.txt");
    EXPECT_EQ(WEXITSTATUS(first.status), 0) << data.Read("stderr.txt");
    const Json& start = first.answers[0];
    EXPECT_EQ(start["scene"], "Splash");
    EXPECT_EQ(start["sdk"], (Json{{"started", true}, {"services", ALL_SERVICES}})) << start;
    EXPECT_EQ(start["coin"], 0) << "the game's start-up ran in the splash";
    EXPECT_EQ(first.answers[2]["scene"], "Splash") << "the splash time has not passed";
    const Json& game = first.answers[5];
    EXPECT_EQ(game["scene"], "Game") << "the game scene is up after 3 s and its load's frames";
    EXPECT_TRUE(game["texts"].contains("GameController.textCoin")) << game;
    EXPECT_EQ(game["sdk"], start["sdk"]);

    const Json stored = StoredPreferences(data)["values"]["pref_time_install"];
    ASSERT_EQ(stored["type"], "float") << stored;
    EXPECT_GT(stored["value"].get<double>(), 1.7e9);
    // An older install time, so that a second run that wrote its own would show.
    Json prefs = StoredPreferences(data);
    prefs["values"]["pref_time_install"]["value"] = 1500000000.0;
    std::ofstream(data / "save" / "prefs.json") << prefs.dump(2);

    const ProgramRun second = RunProgram(data, "state\nquit\n");
    ASSERT_EQ(second.answers.size(), 2u) << data.Read("stderr.txt");
    EXPECT_EQ(second.answers[0]["sdk"]["started"], true);
    EXPECT_EQ(StoredPreferences(data)["values"]["pref_time_install"]["value"], 1500000000.0)
        << "the install time of the first start is kept";
}

TEST(StartupScenarioTest, SceneGameStartsInTheGameAfterTheSameStartUp_SpawnsProcess) {
    TempFolder data;
    const ProgramRun run = RunProgram(data, "state\nquit\n", {"--scene", "Game"});
    ASSERT_EQ(run.answers.size(), 2u) << data.Read("stderr.txt");
    EXPECT_EQ(run.answers[0]["scene"], "Game");
    EXPECT_EQ(run.answers[0]["sdk"], (Json{{"started", true}, {"services", ALL_SERVICES}}));

    const ProgramRun bad = RunProgram(data, "quit\n", {"--scene", "Nowhere"});
    EXPECT_TRUE(bad.answers.empty());
    EXPECT_NE(WEXITSTATUS(bad.status), 0) << "an unknown scene is refused";
}

TEST(StartupScenarioTest, ABrokenGameConfigurationEndsTheProgramInEitherScene_SpawnsProcess) {
    TempFolder data;
    std::filesystem::create_directories(data / "overlay" / "Config");
    std::ofstream(data / "overlay" / "Config" / "GameConfig.json") << "{\"listItem\": 3}";
    for (const char* scene : {"Splash", "Game"}) {
        SCOPED_TRACE(scene);
        const ProgramRun run = RunProgram(
            data, "state\nquit\n", {"--scene", scene, "--resources", (data / "overlay").string()});
        EXPECT_TRUE(run.answers.empty()) << "no command runs";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 1) << data.Read("stderr.txt");
        EXPECT_NE(data.Read("stderr.txt").find("listItem"), std::string::npos)
            << data.Read("stderr.txt");
    }
}

// A latch that a thread opens once and others wait on.
class Latch {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> hold(mutex);
        opened.wait(hold, [this] { return open; });
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

// The desktop's remote configuration with the step after which the kept values are read held
// until `release` opens: the cache then lands as late as a slow disk or a busy worker makes
// it. Opens it itself as it goes, so that the service's thread can end.
class HeldRemoteConfig final : public Engine::IRemoteConfig {
public:
    HeldRemoteConfig(std::unique_ptr<Engine::IRemoteConfig> inner, std::shared_ptr<Latch> release)
        : inner(std::move(inner)), release(std::move(release)) {}
    ~HeldRemoteConfig() override { release->Open(); }

    void CheckDependencies(std::function<void(Engine::ServiceDependencyStatus)> then) override {
        inner->CheckDependencies(std::move(then));
    }
    void SetConfigSettings(const Engine::RemoteConfigSettings& settings,
                           Continuation then) override {
        inner->SetConfigSettings(settings, std::move(then));
    }
    void SetDefaults(std::map<std::string, std::string> defaults, Continuation then) override {
        inner->SetDefaults(std::move(defaults), [release = release, then = std::move(then)](
                                                    const Engine::ServiceTaskResult& result) {
            release->Wait();
            then(result);
        });
    }
    void FetchAndActivate(Continuation then) override { inner->FetchAndActivate(std::move(then)); }
    std::vector<std::string> GetKeys() const override { return inner->GetKeys(); }
    std::optional<std::string> GetValue(const std::string& key) const override {
        return inner->GetValue(key);
    }

private:
    std::unique_ptr<Engine::IRemoteConfig> inner;
    std::shared_ptr<Latch> release;
};

// Opens a latch when the log shows the game waiting for the kept values; nothing else is
// written.
class WaitSeenSink final : public Engine::ILogSink {
public:
    explicit WaitSeenSink(std::shared_ptr<Latch> latch)
        : latch(std::move(latch)), previous(Engine::Log::GetSink()) {
        Engine::Log::SetSink(this);
    }
    ~WaitSeenSink() override { Engine::Log::SetSink(previous); }
    void Write(Engine::LogLevel, std::string_view line) override {
        if (line.find("waiting for the remote values kept from the last run") !=
            std::string_view::npos)
            latch->Open();
    }

private:
    std::shared_ptr<Latch> latch;
    Engine::ILogSink* previous;
};

// In-process runs on one data folder, over the desktop's services.
class StartupRunTest : public ::testing::Test {
protected:
    // `lead` is played first; with `holdKeptValues`, the kept values are held until the game
    // waits for them or, failing that, until the lead has been played.
    std::vector<Json> Run(const std::string& source, const std::string& script,
                          const std::string& scene,
                          std::vector<std::filesystem::path> roots = {LIFT_RESOURCE_DIR},
                          const std::string& lead = "", bool holdKeptValues = false) {
        Platform::HeadlessHostOptions options{.dataDir = data.GetPath(), .resourceRoots = roots};
        DesktopServices services = DesktopServices::Create(data.GetPath(), source);
        auto release = std::make_shared<Latch>();
        std::optional<WaitSeenSink> sink;
        if (holdKeptValues) sink.emplace(release);
        options.analytics = std::move(services.analytics);
        options.attribution = std::move(services.attribution);
        options.remoteConfig = holdKeptValues ? std::make_unique<HeldRemoteConfig>(
                                                    std::move(services.remoteConfig), release)
                                              : std::move(services.remoteConfig);
        Platform::HeadlessHost host(std::move(options));
        EXPECT_EQ(GameDriver::StartGame(host.GetWorld(), Testing::WithServices(scene)),
                  std::nullopt);
        std::vector<Json> answers = Testing::PlayScript(host, lead);
        release->Open();
        const std::vector<Json> rest = Testing::PlayScript(host, script);
        answers.insert(answers.end(), rest.begin(), rest.end());
        host.Shutdown();
        return answers;
    }

    TempFolder data;
};

TEST_F(StartupRunTest, AMissingAttributionSettingLeavesTheSdkUnstartedAndTheGameIsReached) {
    ::Testing::RecordingLogSink log;
    std::filesystem::create_directories(data / "overlay");
    data.Write("overlay/tessel-service.txt", "tesselAppId=0\nadjustEventShowRewarded=r\n");
    const std::vector<Json> answers = Run("", "state\nwait 3\nframes 6\nstate\nquit\n", "Splash",
                                          {data / "overlay", LIFT_RESOURCE_DIR});
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0]["sdk"], (Json{{"started", false}, {"services", {"server"}}}))
        << "the server client started before the attribution step failed";
    EXPECT_EQ(answers[3]["scene"], "Game") << "the splash goes on to the game";
    EXPECT_EQ(answers[3]["ads"]["started"], false) << "advertising was not started";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                        "adjustAppToken, adjustEventShowInterstitial, "
                        "adjustEventCompleteRewarded"),
              1)
        << "one line names the missing settings";
}

TEST_F(StartupRunTest, AFetchThatIsNotAnsweredDoesNotHoldTheSplash) {
    ::Testing::RecordingLogSink log;
    Engine::Testing::TestHttpServer http;
    http.Route("/slow.json", {.silent = true});
    const std::vector<Json> answers =
        Run(http.Url("/slow.json"), "wait 3\nframes 6\nstate\nremote 0\nquit\n", "Splash");
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[2]["scene"], "Game") << "the splash time is the only wait";
    EXPECT_EQ(answers[3]["settled"], false) << "the fetch is still waiting for its server";
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "not in place after"), 0)
        << "the change did not wait for the fetch";
}

// The offers' popups at each half second of game time from the game scene's first frame.
std::vector<Json> OfferTimeline(const std::vector<Json>& answers) {
    std::vector<Json> timeline;
    for (const Json& a : answers)
        if (a.contains("popups"))
            timeline.push_back({{"scene", a["scene"]}, {"popups", a["popups"]}});
    return timeline;
}

std::string EveryHalfSecond(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "wait 0.5\nstate\n";
    return script + "quit\n";
}

TEST_F(StartupRunTest, RunsOnOneDataFolderWithACachedDocumentRepeatExactly) {
    // A first run fetches the document and caches it.
    data.Write("tuning.json", R"({"timeToCheckShowPopupOffer":"10"})");
    Run((data / "tuning.json").string(), "remote\nquit\n", "Game");
    ASSERT_TRUE(std::filesystem::exists(data / Platform::DesktopRemoteConfig::CACHE_FILE));

    // Without a source the cached document is all there is, and it lands from the service's
    // thread, here as late as the game lets it; the game's first offer follows its 10 s in
    // every run, never the default 90 s.
    for (const char* scene : {"Game", "Splash"}) {
        SCOPED_TRACE(scene);
        const std::string lead = std::string(scene) == "Splash" ? "wait 3\nframes 6\n" : "";
        const std::vector<Json> first =
            OfferTimeline(Run("", EveryHalfSecond(24), scene, {LIFT_RESOURCE_DIR}, lead, true));
        const std::vector<Json> second =
            OfferTimeline(Run("", EveryHalfSecond(24), scene, {LIFT_RESOURCE_DIR}, lead, true));
        ASSERT_EQ(first.size(), 24u);
        EXPECT_EQ(first, second) << "the same timeline on the same data folder";
        // Half-second steps from about the game's start: the offer opens after 10 s.
        std::size_t offer = 0;
        while (offer < first.size() && first[offer]["popups"].empty()) ++offer;
        EXPECT_GE(offer, 18u);
        EXPECT_LE(offer, 20u) << "the cached 10 s apply before the game's timers are armed";
        ASSERT_LT(offer, first.size());
        EXPECT_EQ(first[offer], (Json{{"scene", "Game"}, {"popups", {"PopupX2Speed"}}}));
    }
}

}  // namespace
}  // namespace Apps
