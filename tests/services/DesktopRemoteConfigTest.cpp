// The desktop remote configuration: documents from files and from HTTP and HTTPS servers
// started here on 127.0.0.1, the cache of the last good document, and the whole start-up
// chain of the SDK over it.
#include "platform/services/DesktopRemoteConfig.h"

#include "engine/MainThreadQueue.h"
#include "engine/World.h"
#include "sdk/FirebaseManager.h"
#include "sdk/RemoteConfig.h"
#include "sdk/RemoteConfigJson.h"
#include "support/TestHttpServer.h"
#include "support/TestNameServer.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace Engine {
namespace {

using Testing::TempFolder;
using Testing::TestCertificates;
using Testing::TestHttpServer;
using Testing::TestNameServer;
using Testing::TestRoute;
using Values = std::map<std::string, std::string>;
using namespace std::chrono_literals;

constexpr const char* DOCUMENT =
    R"({"timeX2Speed":"60","minCoinToShowPopupOffer":"750","unknownKey":"x"})";

// Runs one step of the service and waits for its continuation (on the worker thread).
ServiceTaskResult Wait(const std::function<void(IRemoteConfig::Continuation)>& step) {
    std::promise<ServiceTaskResult> done;
    step([&](const ServiceTaskResult& r) { done.set_value(r); });
    return done.get_future().get();
}

class DesktopRemoteConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<Platform::DesktopRemoteConfig> Make(std::string source,
                                                        std::chrono::milliseconds timeout = 2000ms,
                                                        std::chrono::milliseconds interval = 0ms,
                                                        std::size_t maxBytes = 4096) {
        Platform::DesktopRemoteConfigOptions options;
        options.source = std::move(source);
        options.cacheFile = data / Platform::DesktopRemoteConfig::CACHE_FILE;
        options.extraCaFile = TestCertificates::Get().caCertificate;
        options.maxBytes = maxBytes;
        options.findUnsuitable = &Tessel::RemoteConfigJson::FindUnsuitable;
        options.nameServers = nameServers;
        auto remote = std::make_unique<Platform::DesktopRemoteConfig>(std::move(options));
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

    // The test server's URL for `path` under a name that only the test's name server knows.
    std::string NamedUrl(const std::string& path) const {
        std::string url = http.Url(path);
        return url.replace(url.find("127.0.0.1"), 9, "config.test");
    }

    ::Testing::RecordingLogSink log;
    TempFolder data;
    TestHttpServer http;
    std::string nameServers;  // the system's
};

TEST_F(DesktopRemoteConfigTest, HttpDocumentBecomesActiveAndIsCachedForTheNextRun) {
    http.Route("/config.json", {.body = DOCUMENT});
    {
        auto remote = Make(http.Url("/config.json"));
        ASSERT_TRUE(Fetch(*remote).success);
        EXPECT_EQ(Active(*remote), (Values{{"minCoinToShowPopupOffer", "750"},
                                           {"timeX2Speed", "60"},
                                           {"unknownKey", "x"}}));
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
        {"http://127.0.0.1:65536/c", "a port that is not a number"},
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
        EXPECT_NE(result.error.find(c.reason), std::string::npos)
            << "expected '" << c.reason << "' in: " << result.error;
        EXPECT_EQ(result.error.find("s3cret"), std::string::npos)
            << "a URL's query stays out of the log";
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
    const int asked = http.GetRequestCount("/silent");
    slow->FetchAndActivate([](const ServiceTaskResult&) {});
    ASSERT_TRUE(http.WaitForRequests("/silent", asked + 1, 30s))
        << "the fetch never reached the server";
    const auto destroyAt = std::chrono::steady_clock::now();
    slow.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - destroyAt, 1s)
        << "the game's end does not wait for the server";
}

TEST_F(DesktopRemoteConfigTest, TheSourcesNameIsLookedUpWithTheConfiguredNameServer) {
    TestNameServer names;
    names.Add("config.test", "127.0.0.1");
    nameServers = names.Address();
    http.Route("/c", {.body = R"({"timeX2Speed":"62"})"});
    auto remote = Make(NamedUrl("/c"));
    const ServiceTaskResult result = Fetch(*remote);
    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(remote->GetValue("timeX2Speed"), "62");

    const ServiceTaskResult unknown = Fetch(*Make("http://absent.test/c"));
    EXPECT_NE(unknown.error.find("cannot resolve absent.test: no such host"), std::string::npos)
        << unknown.error;
}

TEST_F(DesktopRemoteConfigTest, ASilentNameServerCostsTheTimeOutAndDestructionEndsTheLookupAtOnce) {
    TestNameServer silent(TestNameServer::Mode::Silent);
    nameServers = silent.Address();
    const ServiceTaskResult result = Fetch(*Make(NamedUrl("/c"), 1000ms));
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.error.find("cannot resolve config.test: no answer within 1000 ms"),
              std::string::npos)
        << result.error;

    TestNameServer fresh(
        TestNameServer::Mode::Silent);  // so the wait below is for this fetch's query
    nameServers = fresh.Address();
    auto slow = Make(NamedUrl("/c"), 30000ms);
    slow->FetchAndActivate([](const ServiceTaskResult&) {});
    ASSERT_TRUE(fresh.WaitForQuery(10s)) << "the fetch never asked the name server";
    const auto destroyAt = std::chrono::steady_clock::now();
    slow.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - destroyAt, 1s)
        << "the game's end does not wait for the lookup";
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
    const char* damaged[] = {"{not json", R"({"values":{"a":"1"}})",
                             R"({"source":"s","fetchedAtMs":1,"values":[1]})"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        data.Write(Platform::DesktopRemoteConfig::CACHE_FILE, text);
        auto remote = Make("");
        EXPECT_TRUE(remote->GetKeys().empty());
        EXPECT_EQ(
            data.ListStartingWith(std::string(Platform::DesktopRemoteConfig::CACHE_FILE) + ".bad-")
                .size(),
            1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, "is damaged"), 1);
        for (const std::string& name : data.ListStartingWith(
                 std::string(Platform::DesktopRemoteConfig::CACHE_FILE) + ".bad-"))
            std::filesystem::remove(data / name);
        log.Clear();
    }
}

TEST_F(DesktopRemoteConfigTest, CacheThatIsASymbolicLinkLoopIsSetAsideLikeADamagedOne) {
    const std::filesystem::path cache = data / Platform::DesktopRemoteConfig::CACHE_FILE;
    std::filesystem::create_symlink(cache.filename(), cache);  // a link to itself
    auto remote = Make("");
    EXPECT_TRUE(remote->GetKeys().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no background work may fail on it";
    ASSERT_EQ(log.Count(LogLevel::Warning, "REMOTE: the cached remote configuration " +
                                               cache.string() + " is damaged"),
              1);
    const auto aside =
        data.ListStartingWith(std::string(Platform::DesktopRemoteConfig::CACHE_FILE) + ".bad-");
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

TEST_F(DesktopRemoteConfigTest, NumbersAreTheTextTheServerSentAlsoFromTheCache) {
    // Forms the JSON library writes differently (1e14 as 100000000000000.0, 1.50 as 1.5),
    // then 1e14 up to near the real limit: written back by the library, the document grew
    // to more than twice that.
    const std::size_t limit = Platform::DesktopRemoteConfigOptions{}.maxBytes;
    std::string document =
        R"({"exp":1e14,"zeros":1.50,"small":2E-3,"long":123456789012345678901234,)"
        R"("neg":-0.0,"negZero":-0,"zero":0,"int":-42,"yes":true,"no":false,"text":"1e14")";
    Values expected{
        {"exp", "1e14"}, {"zeros", "1.50"}, {"small", "2E-3"}, {"long", "123456789012345678901234"},
        {"neg", "-0.0"}, {"negZero", "-0"}, {"zero", "0"},     {"int", "-42"},
        {"yes", "true"}, {"no", "false"},   {"text", "1e14"}};
    for (int i = 0; document.size() < limit - 20; ++i) {
        const std::string key = "k" + std::to_string(i);
        document += ",\"" + key + "\":1e14";
        expected[key] = "1e14";
    }
    document += "}";
    ASSERT_LE(document.size(), limit);
    http.Route("/c", {.body = document});
    {
        auto remote = Make(http.Url("/c"), 2000ms, 0ms, limit);
        const ServiceTaskResult result = Fetch(*remote);
        ASSERT_TRUE(result.success) << result.error;
        EXPECT_TRUE(Active(*remote) == expected)
            << "1e14 read as " << remote->GetValue("exp").value_or("none");
    }
    http.Route("/c", {.status = 503});
    auto next = Make(http.Url("/c"), 2000ms, 0ms, limit);
    EXPECT_FALSE(Fetch(*next).success);
    EXPECT_EQ(next->GetKeys().size(), expected.size()) << "the cache reads back in whole";
    EXPECT_TRUE(Active(*next) == expected)
        << "the cache reads back what the server sent; 1e14 read as "
        << next->GetValue("exp").value_or("none");
    EXPECT_EQ(log.Count(LogLevel::Warning, "is damaged"), 0);
}

TEST_F(DesktopRemoteConfigTest, ADocumentWithValuesTheGameCannotUseIsActiveButNotCached) {
    http.Route("/c", {.body = R"({"timeX2Speed":"45"})"});
    ASSERT_TRUE(Fetch(*Make(http.Url("/c"))).success);
    http.Route("/c", {.body = R"({"timeX2Speed":"1.5","timeAutoClick":"30","other":"x"})"});
    {
        auto remote = Make(http.Url("/c"));
        EXPECT_TRUE(Fetch(*remote).success);
        EXPECT_EQ(Active(*remote),
                  (Values{{"other", "x"}, {"timeAutoClick", "30"}, {"timeX2Speed", "1.5"}}))
            << "active, so that what suits applies";
        EXPECT_EQ(log.Count(LogLevel::Warning, "values the game cannot use (timeX2Speed)"), 1);
    }
    http.Route("/c", {.status = 503});
    auto next = Make(http.Url("/c"));
    EXPECT_FALSE(Fetch(*next).success);
    EXPECT_EQ(Active(*next), (Values{{"timeX2Speed", "45"}}))
        << "the cache keeps the last good document";
}

TEST_F(DesktopRemoteConfigTest, CachesOfEarlierVersionsStillRead) {
    data.Write(Platform::DesktopRemoteConfig::CACHE_FILE,
               R"({"fetchedAtMs":1,"source":"s","values":{"timeX2Speed":"45","x":"1e14"}})");
    auto remote = Make("");
    EXPECT_EQ(Active(*remote), (Values{{"timeX2Speed", "45"}, {"x", "1e14"}}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(DesktopRemoteConfigTest, CredentialsInASourceAreRefusedWithoutBeingShown) {
    http.Route("/good", {.body = R"({"timeX2Speed":"45"})"});
    const std::string withCredentials = "http://agent:s3cret@" + http.Url("/good").substr(7);
    http.Route("/to-credentials", {.status = 302, .headers = {{"Location", withCredentials}}});
    const struct {
        std::string source;
        std::string shown;
    } cases[] = {
        {"http://agent:s3cret@127.0.0.1/c", "http://127.0.0.1/c"},
        {"HTTPS://agent@127.0.0.1:8443/c?k=1", "HTTPS://127.0.0.1:8443/c?..."},
        {"http://agent:s3cret@x@[::1]/c", "http://[::1]/c"},
        {withCredentials, http.Url("/good")},
        {http.Url("/to-credentials"), http.Url("/good")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto remote = Make(c.source);
        const std::string error = Fetch(*remote).error;
        EXPECT_NE(error.find("carries credentials (a user name or password) and is refused"),
                  std::string::npos)
            << error;
        EXPECT_EQ(error.find("agent"), std::string::npos) << error;
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
        EXPECT_EQ(error.find(c.shown), error.rfind(c.shown)) << "the URL is named once: " << error;
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        EXPECT_TRUE(remote->GetKeys().empty());
    }
    EXPECT_EQ(http.GetRequestCount("/good"), 0);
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
        // The fetch's last step posts the apply step to the main thread.
        for (int i = 0; i < 8 && log.Count(LogLevel::Info, "LoadRemoteConfig") == 0; ++i) {
            world->GetMainThreadQueue().WaitForWork(30s);
            world->Step(1.f / 60);
        }
        std::string lines;
        for (const auto& line : log.Lines()) lines += line.text + "\n";
        ASSERT_GT(log.Count(LogLevel::Info, "LoadRemoteConfig"), 0)
            << "the apply step never ran; the log:\n"
            << lines;
        for (const auto& line : log.Lines())
            if (line.text.starts_with("LoadRemoteConfig"))
                EXPECT_EQ(line.thread, std::this_thread::get_id());
    }
    std::unique_ptr<World> world;
};

TEST_F(RemoteStartUpTest, KnownKeysApplyAndABadValueKeepsItsFieldAndTheCache) {
    http.Route("/c",
               {.body = R"({"TIMEX2SPEED":"60","minCoinToShowPopupOffer":"750","other":"1"})"});
    StartWith(http.Url("/c"));
    Tessel::RemoteConfig expected;
    expected.timeX2Speed = 60;
    expected.minCoinToShowPopupOffer = 750;
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG, expected);

    // Another source, so the minimum fetch interval does not answer from the cache.
    http.Route("/bad", {.body = R"({"timeX2Speed":"1.5","timeAutoClick":"30"})"});
    StartWith(http.Url("/bad"));
    Tessel::RemoteConfig partly;
    partly.timeAutoClick = 30;
    partly.timeX2Speed = expected.timeX2Speed;
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG, partly)
        << "the document's record applies (keys it lacks at their defaults); timeX2Speed keeps the "
           "value in force, the last run's, applied from the cache at the start";
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadRemoteConfig Complete: "), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "'timeX2Speed' does not suit its field"), 1);

    StartWith("http://127.0.0.1:1/c");
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG, expected) << "the cache kept the last good document";
}

TEST_F(RemoteStartUpTest, ARemoteKeyHoldingANewlineStaysInsideItsLogLine) {
    http.Route("/c", {.body = R"({"x\nFIREBASE: forged line":{}})"});
    StartWith(http.Url("/c"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "the value of 'x\\nFIREBASE: forged line' is not a text"), 1);
}

TEST_F(RemoteStartUpTest, FailedFetchAppliesTheCachedDocument) {
    http.Route("/c", {.body = R"({"timeAutoClick":"15"})"});
    StartWith(http.Url("/c"));
    StartWith("http://127.0.0.1:1/c");
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG.timeAutoClick, 15);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot connect"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadRemoteConfig Complete: "), 1);
}

TEST_F(RemoteStartUpTest, CachedValuesApplyAtOnceWhileTheFetchWaitsAndQuittingDoesNotWait) {
    http.Route("/c", {.body = R"({"timeAutoClick":"15"})"});
    StartWith(http.Url("/c"));
    ASSERT_EQ(Tessel::RemoteConfig::CONFIG.timeAutoClick, 15);

    TestNameServer silent(TestNameServer::Mode::Silent);
    nameServers = silent.Address();
    Tessel::RemoteConfig::CONFIG = Tessel::RemoteConfig{};
    WorldOptions options;
    options.remoteConfig = Make(NamedUrl("/c"), 30000ms);
    world.reset();
    world = std::make_unique<World>(std::move(options));
    Tessel::FirebaseManager::Init();
    // The fetch is waiting for its name: everything the chain did before it is done, and
    // one frame runs what it posted to the main thread.
    ASSERT_TRUE(silent.WaitForQuery(10s)) << "the fetch never asked the name server";
    world->Step(1.f / 60);
    EXPECT_EQ(Tessel::RemoteConfig::CONFIG.timeAutoClick, 15)
        << "the cached values are in force at once";
    EXPECT_FALSE(Tessel::FirebaseManager::remoteConfigSettled)
        << "the fetch itself is still running";

    const auto quitAt = std::chrono::steady_clock::now();
    world.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, 1s)
        << "quitting does not wait for the lookup";
}

}  // namespace
}  // namespace Engine
