// The desktop remote configuration: documents from files and from HTTP and HTTPS servers
// started here on 127.0.0.1, the cache of the last good document, and the whole start-up
// chain of the SDK over it.
#include "platform/services/DesktopRemoteConfig.h"

#include "engine/RecordingLogSink.h"
#include "engine/World.h"
#include "platform/TempFolder.h"
#include "sdk/FirebaseManager.h"
#include "sdk/RemoteConfig.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace Engine {
namespace {

using Testing::TempFolder;
using Testing::TestCertificates;
using Testing::TestHttpServer;
using Testing::TestRoute;
using Values = std::map<std::string, std::string>;
using namespace std::chrono_literals;

constexpr const char* DOCUMENT = R"({"timeX2Speed":"60","minCoinToShowPopupOffer":"750","unknownKey":"x"})";

// Runs one step of the service and waits for its continuation (on the worker thread).
ServiceTaskResult Wait(const std::function<void(IRemoteConfig::Continuation)>& step) {
    std::promise<ServiceTaskResult> done;
    step([&](const ServiceTaskResult& r) { done.set_value(r); });
    return done.get_future().get();
}

class DesktopRemoteConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<DesktopRemoteConfig> Make(std::string source, std::chrono::milliseconds timeout = 2000ms,
                                              std::chrono::milliseconds interval = 0ms) {
        DesktopRemoteConfigOptions options;
        options.source = std::move(source);
        options.cacheFile = data / DesktopRemoteConfig::CACHE_FILE;
        options.extraCaFile = TestCertificates::Get().caCertificate;
        options.maxBytes = 4096;
        auto remote = std::make_unique<DesktopRemoteConfig>(std::move(options));
        RemoteConfigSettings settings{timeout, interval};
        EXPECT_TRUE(Wait([&](auto then) { remote->SetConfigSettings(settings, then); }).success);
        return remote;
    }
    static ServiceTaskResult Fetch(IRemoteConfig& remote) {
        return Wait([&](auto then) { remote.FetchAndActivate(then); });
    }
    static Values Active(const IRemoteConfig& remote) {
        Values values;
        for (const std::string& key : remote.GetKeys()) values[key] = *remote.GetValue(key);
        return values;
    }

    RecordingLogSink log;
    TempFolder data;
    TestHttpServer http;
};

TEST_F(DesktopRemoteConfigTest, HttpDocumentBecomesActiveAndIsCachedForTheNextRun) {
    http.Route("/config.json", {.body = DOCUMENT});
    {
        auto remote = Make(http.Url("/config.json"));
        ASSERT_TRUE(Fetch(*remote).success);
        EXPECT_EQ(Active(*remote), (Values{{"minCoinToShowPopupOffer", "750"}, {"timeX2Speed", "60"}, {"unknownKey", "x"}}));
    }
    http.Route("/config.json", {.status = 503});
    auto next = Make(http.Url("/config.json"));
    const ServiceTaskResult failed = Fetch(*next);
    EXPECT_FALSE(failed.success);
    EXPECT_NE(failed.error.find("HTTP 503"), std::string::npos) << failed.error;
    EXPECT_EQ(next->GetValue("timeX2Speed"), "60") << "the cached document stays active";
    EXPECT_EQ(http.GetRequestCount("/config.json"), 2);
}

TEST_F(DesktopRemoteConfigTest, HttpsVerifiesTheServerAgainstTheTrustStore) {
    const TestCertificates& certs = TestCertificates::Get();
    {
        TestHttpServer trusted(certs.trusted);
        trusted.Route("/c", {.body = R"({"timeAutoClick":"30"})"});
        auto remote = Make(trusted.Url("/c"));
        const ServiceTaskResult result = Fetch(*remote);
        ASSERT_TRUE(result.success) << result.error;
        EXPECT_EQ(remote->GetValue("timeAutoClick"), "30");
    }
    const std::pair<const char*, TestHttpServer::Tls> refused[] = {
        {"self-signed", certs.selfSigned},
        {"signed for another name", certs.otherName},
    };
    for (const auto& [what, tls] : refused) {
        SCOPED_TRACE(what);
        TestHttpServer server(tls);
        server.Route("/c", {.body = R"({"timeAutoClick":"99"})"});
        auto remote = Make(server.Url("/c"));
        const ServiceTaskResult result = Fetch(*remote);
        EXPECT_FALSE(result.success);
        EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
        EXPECT_EQ(remote->GetValue("timeAutoClick"), "30") << "the last good document stays";
        EXPECT_EQ(server.GetRequestCount("/c"), 0) << "no request is sent to an unverified server";
    }
}

TEST_F(DesktopRemoteConfigTest, BadSourcesFailWithAReasonAndKeepTheLastGoodDocument) {
    http.Route("/good", {.body = R"({"timeX2Speed":"45"})"});
    http.Route("/array", {.body = "[1,2]"});
    http.Route("/text", {.body = "<html>maintenance</html>"});
    http.Route("/nested", {.body = R"({"timeX2Speed":{"v":1}})"});
    http.Route("/big", {.body = "{\"k\":\"" + std::string(8000, 'x') + "\"}"});
    http.Route("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
    http.Route("/nowhere", {.status = 301});
    http.Route("/down", {.status = 302, .headers = {{"Location", http.Url("/good")}}});
    data.Write("file.json", "{\"timeX2Speed\": ");
    const TestCertificates& certs = TestCertificates::Get();
    TestHttpServer tls(certs.trusted);
    tls.Route("/to-http", {.status = 302, .headers = {{"Location", http.Url("/good")}}});

    struct Case {
        std::string source;
        const char* reason;
    };
    const Case cases[] = {
        {http.Url("/array"), "not one JSON object"},
        {http.Url("/text"), "not JSON"},
        {http.Url("/nested"), "'timeX2Speed' is not a text"},
        {http.Url("/big"), "size limit"},
        {http.Url("/loop"), "more than 5 redirects"},
        {http.Url("/nowhere"), "without a Location"},
        {http.Url("/missing"), "HTTP 404"},
        {http.Url("/missing?key=s3cret"), "/missing?...: the server answered HTTP 404"},
        {tls.Url("/to-http"), "from https to plain http was refused"},
        {(data / "file.json").string(), "not JSON"},
        {(data / "absent.json").string(), "cannot read"},
        {"http://127.0.0.1:1/c", "cannot connect"},
        {"http://user:secret@127.0.0.1/c", "user name or password"},
        {"http://127.0.0.1/a b", "spaces or control"},
        {"", "no remote configuration source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        {
            auto good = Make(http.Url("/good"));
            ASSERT_TRUE(Fetch(*good).success);
        }
        auto remote = Make(c.source);
        const ServiceTaskResult result = Fetch(*remote);
        EXPECT_FALSE(result.success);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << "expected '" << c.reason << "' in: " << result.error;
        EXPECT_EQ(result.error.find("s3cret"), std::string::npos) << "a URL's query stays out of the log";
        EXPECT_EQ(Active(*remote), (Values{{"timeX2Speed", "45"}}));
    }
    auto redirected = Make(http.Url("/down"));
    EXPECT_TRUE(Fetch(*redirected).success) << "a redirect on the same scheme is followed";
}

TEST_F(DesktopRemoteConfigTest, SilentServerTimesOutAndDestructionEndsAFetchAtOnce) {
    http.Route("/silent", {.silent = true});
    auto remote = Make(http.Url("/silent"), 300ms);
    const auto start = std::chrono::steady_clock::now();
    const ServiceTaskResult result = Fetch(*remote);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.error.find("no answer within 300 ms"), std::string::npos) << result.error;
    EXPECT_LT(took, 2s);

    auto slow = Make(http.Url("/silent"), 60000ms);
    slow->FetchAndActivate([](const ServiceTaskResult&) {});
    std::this_thread::sleep_for(50ms);
    const auto destroyAt = std::chrono::steady_clock::now();
    slow.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - destroyAt, 1s) << "the game's end does not wait for the server";
}

TEST_F(DesktopRemoteConfigTest, MinimumIntervalAnswersFromTheCache) {
    http.Route("/c", {.body = R"({"timeX2Speed":"61"})"});
    ASSERT_TRUE(Fetch(*Make(http.Url("/c"), 2000ms, 0ms)).success);
    ASSERT_TRUE(Fetch(*Make(http.Url("/c"), 2000ms, 0ms)).success);
    EXPECT_EQ(http.GetRequestCount("/c"), 2) << "two starts both fetch";
    auto throttled = Make(http.Url("/c"), 2000ms, 3600000ms);
    ASSERT_TRUE(Fetch(*throttled).success);
    EXPECT_EQ(http.GetRequestCount("/c"), 2);
    EXPECT_EQ(throttled->GetValue("timeX2Speed"), "61");
}

TEST_F(DesktopRemoteConfigTest, DamagedCacheIsSetAsideAndAFreshStartMade) {
    const char* damaged[] = {"{not json", R"({"values":{"a":"1"}})", R"({"source":"s","fetchedAtMs":1,"values":[1]})"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        data.Write(DesktopRemoteConfig::CACHE_FILE, text);
        auto remote = Make("");
        EXPECT_TRUE(remote->GetKeys().empty());
        EXPECT_EQ(data.ListStartingWith(std::string(DesktopRemoteConfig::CACHE_FILE) + ".bad-").size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, "is damaged"), 1);
        for (const std::string& name : data.ListStartingWith(std::string(DesktopRemoteConfig::CACHE_FILE) + ".bad-"))
            std::filesystem::remove(data / name);
        log.Clear();
    }
}

TEST_F(DesktopRemoteConfigTest, CacheThatIsASymbolicLinkLoopIsSetAsideLikeADamagedOne) {
    const std::filesystem::path cache = data / DesktopRemoteConfig::CACHE_FILE;
    std::filesystem::create_symlink(cache.filename(), cache);  // a link to itself
    auto remote = Make("");
    EXPECT_TRUE(remote->GetKeys().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no background work may fail on it";
    ASSERT_EQ(log.Count(LogLevel::Warning, "REMOTE: the cached remote configuration " +
                                               cache.string() + " is damaged"),
              1);
    const auto aside =
        data.ListStartingWith(std::string(DesktopRemoteConfig::CACHE_FILE) + ".bad-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(data / aside[0])) << "the link itself is kept aside";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(cache)));
}

TEST_F(DesktopRemoteConfigTest, ADocumentNearTheSizeLimitStaysUsableFromTheCache) {
    // Within the limit as served (4096 bytes here), but longer once the cache wraps it and
    // writes its numbers as texts.
    std::string document = "{";
    for (int i = 0; i < 400; ++i) document += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":1");
    document += "}";
    ASSERT_LT(document.size(), 4096u);
    http.Route("/c", {.body = document});
    {
        auto remote = Make(http.Url("/c"));
        ASSERT_TRUE(Fetch(*remote).success);
    }
    http.Route("/c", {.status = 503});
    auto next = Make(http.Url("/c"));
    EXPECT_FALSE(Fetch(*next).success);
    EXPECT_EQ(next->GetKeys().size(), 400u) << "the last good document is still in force";
    EXPECT_EQ(log.Count(LogLevel::Warning, "is damaged"), 0);
}

// The SDK's start-up over the real back end: the fetch runs beside the frames and the
// values arrive through the main-thread queue.
class RemoteStartUpTest : public DesktopRemoteConfigTest {
protected:
    // Starts a world over `source`, runs the start-up and frames until the apply step ran.
    void StartWith(const std::string& source) {
        WorldOptions options;
        options.remoteConfig = Make(source);
        world.reset();  // one world at a time: the next one is a new run
        world = std::make_unique<World>(std::move(options));
        log.Clear();
        Tessel::FirebaseManager::Init();
        for (int i = 0; i < 500 && log.Count(LogLevel::Info, "LoadRemoteConfig") == 0; ++i) {
            world->Step(1.f / 60);
            std::this_thread::sleep_for(2ms);
        }
        std::string lines;
        for (const auto& line : log.Lines()) lines += line.text + "\n";
        ASSERT_GT(log.Count(LogLevel::Info, "LoadRemoteConfig"), 0) << "the apply step never ran; the log:\n" << lines;
        for (const auto& line : log.Lines())
            if (line.text.starts_with("LoadRemoteConfig")) EXPECT_EQ(line.thread, std::this_thread::get_id());
    }
    std::unique_ptr<World> world;
};

TEST_F(RemoteStartUpTest, KnownKeysApplyAndABadValueKeepsTheRecord) {
    http.Route("/c", {.body = R"({"TIMEX2SPEED":"60","minCoinToShowPopupOffer":"750","other":"1"})"});
    StartWith(http.Url("/c"));
    Tessel::RemoteConfig expected;
    expected.timeX2Speed = 60;
    expected.minCoinToShowPopupOffer = 750;
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG, expected);

    // Another source, so the minimum fetch interval does not answer from the cache.
    http.Route("/bad", {.body = R"({"timeX2Speed":"1.5"})"});
    StartWith(http.Url("/bad"));
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG, Tessel::RemoteConfig{}) << "a new run keeps its built-in defaults";
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadRemoteConfig Complete: "), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "'timeX2Speed' does not suit its field"), 1);
}

TEST_F(RemoteStartUpTest, FailedFetchAppliesTheCachedDocument) {
    http.Route("/c", {.body = R"({"timeAutoClick":"15"})"});
    StartWith(http.Url("/c"));
    StartWith("http://127.0.0.1:1/c");
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG.timeAutoClick, 15);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot connect"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadRemoteConfig Complete: "), 1);
}

}  // namespace
}  // namespace Engine
