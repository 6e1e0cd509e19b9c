// The game server's client without a network: what Log, LogAdRevenue, LogIAP and
// UpdateProperty send, the version number, the session opening per connection, the game-
// session reports, the launch count and the log lines of the answers. The client is set up
// but never connects; what it would send is read where every send goes through.
#include "server/RemotePref.h"
#include "server/ServerLogger.h"

#include "sdk/TesselConfig.h"

#include "engine/AppNotice.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "framework/RecordField.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/SharedPreferenceBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tessel {
namespace {

using json = nlohmann::ordered_json;

// A server client whose sends are kept instead of handed to the Socket.IO client.
class RecordingServerLogger : public ServerLogger {
public:
    struct Sent {
        std::string name;
        json argument;
    };
    std::vector<Sent> sent;

    std::vector<json> SentAs(const std::string& name) const {
        std::vector<json> found;
        for (const Sent& s : sent)
            if (s.name == name) found.push_back(s.argument);
        return found;
    }

protected:
    void Emit(const std::string& eventName, std::string encodedArguments) override {
        const json arguments = json::parse(encodedArguments);
        ASSERT_TRUE(arguments.is_array() && arguments.size() == 1)
            << "expected one argument, got " << encodedArguments;
        sent.push_back({eventName, arguments[0]});
    }
};

Engine::WorldOptions OverDisk(std::shared_ptr<TesselCommon::Testing::PreferenceDisk> disk) {
    Engine::WorldOptions options;
    options.preferenceBackend =
        std::make_unique<TesselCommon::Testing::SharedPreferenceBackend>(std::move(disk));
    return options;
}

class ServerLoggerTest : public ::testing::Test {
protected:
    ServerLoggerTest() : world(OverDisk(disk)) {
        Engine::GameObject& object = world.CreateObject("TesselLogger");
        {
            Engine::World::BuildScope scope(world);
            logger = object.AddComponent<RecordingServerLogger>();
            logger->autoConnect = false;
        }
        world.Step(0.f);  // the scene-start step sets the client up
    }

    std::shared_ptr<TesselCommon::Testing::PreferenceDisk> disk =
        std::make_shared<TesselCommon::Testing::PreferenceDisk>();
    Engine::World world;
    RecordingServerLogger* logger = nullptr;
};

// --- Log

struct LogCase {
    const char* name;
    KeyValueList parameters;
    std::optional<json> sent;  // none: nothing is sent
};

class ServerLoggerLogTest : public ServerLoggerTest,
                            public ::testing::WithParamInterface<LogCase> {};

TEST_P(ServerLoggerLogTest, SendsThePairsAsTextsWithTheEventLast) {
    const LogCase& c = GetParam();
    logger->Log("start", c.parameters);
    const std::vector<json> logs = logger->SentAs("log");
    if (!c.sent) {
        EXPECT_TRUE(logger->sent.empty()) << "expected nothing sent, got " << logs.size();
        return;
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].dump(), c.sent->dump());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerLoggerLogTest,
    ::testing::Values(
        LogCase{"EmptyList", {}, std::nullopt},
        LogCase{"AbsentValueSkipped",
                {"level", 3, "mode", nullptr},
                json::parse(R"({"level":"3","event":"start"})")},
        LogCase{"AbsentKeySkipped",
                {nullptr, "x", "a", "b"},
                json::parse(R"({"a":"b","event":"start"})")},
        LogCase{"LastKeyWithoutValueIgnored",
                {"a", "b", "c"},
                json::parse(R"({"a":"b","event":"start"})")},
        LogCase{"TruthValuesCapitalised",
                {"won", true, "lost", false},
                json::parse(R"({"won":"True","lost":"False","event":"start"})")},
        LogCase{"NumbersAsTheSdkWritesThem",
                {"coins", std::int64_t{1234567890123}, "x", 0.5},
                json::parse(R"({"coins":"1234567890123","x":"0.5","event":"start"})")},
        LogCase{"OnlyAbsentPairs", {"a", nullptr}, json::parse(R"({"event":"start"})")}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST_F(ServerLoggerTest, ARepeatedKeyOrTheKeyEventFailsAndSendsNothing) {
    EXPECT_THROW(logger->Log("start", {"a", 1, "a", 2}), std::invalid_argument);
    EXPECT_THROW(logger->Log("start", {"event", "x"}), std::invalid_argument);
    try {
        logger->Log("start", {"level", 1, "level", 2});
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'level' appears twice"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(logger->sent.empty());
}

TEST_F(ServerLoggerTest, LogAdRevenueSendsSourceRevenueCurrencyAndTheEvent) {
    logger->LogAdRevenue("max", 0.5, "USD", {});
    const std::vector<json> logs = logger->SentAs("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].dump(),
              R"({"source":"max","revenue":"0.5","currency":"USD","event":"ad_revenue"})");
}

TEST_F(ServerLoggerTest, LogIapLeavesAnAbsentReceiptOutOnlyWithoutOtherParameters) {
    logger->LogIAP("gems", 1.99, "EUR", std::optional<std::string>(),
                   std::optional<KeyValueList>());
    logger->LogIAP("gems", 1.99, "EUR", std::optional<std::string>(),
                   std::optional<KeyValueList>(KeyValueList{"store", "play"}));
    logger->LogIAP("gems", 1.99, "EUR", std::optional<std::string>("r-1"),
                   std::optional<KeyValueList>());
    const std::vector<json> logs = logger->SentAs("log");
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(
        logs[0].dump(),
        R"({"product_id":"gems","revenue":"1.99","currency":"EUR","event":"in_app_purchase"})");
    EXPECT_EQ(
        logs[1].dump(),
        R"({"product_id":"gems","receipt":"","revenue":"1.99","currency":"EUR","store":"play","event":"in_app_purchase"})");
    EXPECT_EQ(logs[2]["receipt"], "r-1");
}

TEST_F(ServerLoggerTest, UpdatePropertyRequiresEveryKeyAndValue) {
    logger->UpdateProperty({});
    EXPECT_TRUE(logger->sent.empty()) << "an empty list sends nothing";
    EXPECT_THROW(logger->UpdateProperty({"a", nullptr}), std::invalid_argument);
    EXPECT_THROW(logger->UpdateProperty({"a", 1, "a", 2}), std::invalid_argument);
    EXPECT_TRUE(logger->sent.empty());
    logger->UpdateProperty(std::vector<std::string>{"level"}, {"level", 12, "vip", true});
    const std::vector<json> updates = logger->SentAs("update_property");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].dump(),
              R"({"keyValues":{"level":"12","vip":"True"},"properties":["level"]})");
}

TEST_F(ServerLoggerTest, AnEmptyKeyIsAKeyLikeAnyOther) {
    logger->UpdateProperty({"", "x"});
    logger->Log("start", {"", "y"});
    ASSERT_EQ(logger->sent.size(), 2u) << "an empty text is present, not absent";
    EXPECT_EQ(logger->sent[0].argument.dump(), R"({"keyValues":{"":"x"},"properties":null})");
    EXPECT_EQ(logger->sent[1].argument.dump(), R"({"":"y","event":"start"})");
}

TEST_F(ServerLoggerTest, QueriesSendTheirRequestsInFieldOrder) {
    logger->GetLeaderBoard(3, 0, 9, std::nullopt);
    logger->FetchRank(3, std::nullopt);
    logger->GetUserInfo(std::nullopt, std::vector<std::string>{"name"});
    ASSERT_EQ(logger->sent.size(), 3u);
    EXPECT_EQ(logger->sent[0].name, "leader_board");
    EXPECT_EQ(logger->sent[0].argument.dump(),
              R"({"leaderBoardId":3,"from":0,"to":9,"properties":null})");
    EXPECT_EQ(logger->sent[1].name, "fetch_rank");
    EXPECT_EQ(logger->sent[1].argument.dump(), R"({"leaderBoardId":3,"userId":null})");
    EXPECT_EQ(logger->sent[2].name, "user_info");
    EXPECT_EQ(logger->sent[2].argument.dump(), R"({"userId":null,"properties":["name"]})");
}

// A record that declares no event name.
struct Undeclared {
    std::int32_t a = 1;
    static constexpr auto Fields() { return std::tuple{TesselCommon::Field("a", &Undeclared::a)}; }
};

TEST_F(ServerLoggerTest, ARecordWithoutAnEventNameIsLoggedAndNotSent) {
    Testing::RecordingLogSink log;
    logger->Send(static_cast<const Undeclared*>(nullptr));
    EXPECT_EQ(log.Lines().size(), 0u) << "an absent record is nothing to send";
    logger->Send(Undeclared{});
    EXPECT_TRUE(logger->sent.empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Emit unknown event: Tessel::"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Undeclared"), 1);
    logger->Send("named", Undeclared{});
    ASSERT_EQ(logger->sent.size(), 1u) << "a record sent under a given name goes out";
    EXPECT_EQ(logger->sent[0].argument.dump(), R"({"a":1})");
}

// --- version

struct VersionCase {
    const char* name;
    std::optional<std::int32_t> code;  // none: the version message
};

TEST(ServerLoggerVersionTest, VersionNamesGiveTheirNumberOrTheMessage) {
    const VersionCase cases[] = {{"1.7", 7},
                                 {"2.5", 5},
                                 {"1.2.3", 2},
                                 {"1.12", 12},
                                 {"2.5.1", std::nullopt},
                                 {"3", std::nullopt},
                                 {"1", std::nullopt}};
    for (const VersionCase& c : cases) {
        if (c.code) {
            EXPECT_EQ(ServerLogger::ParseVersionCode(c.name), *c.code) << c.name;
            continue;
        }
        try {
            ServerLogger::ParseVersionCode(c.name);
            ADD_FAILURE() << c.name << ": expected the version message, got a number";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(),
                         "Version Code format invalid. You murst use format: 1.1, 1.2, 1.3, ...")
                << c.name;
        }
    }
    EXPECT_THROW(ServerLogger::ParseVersionCode("1.x"), TesselCommon::FormatError);
}

TEST_F(ServerLoggerTest, InitTakesTheAppIdAndTheApplicationsVersion) {
    TesselConfig::CONFIG.tesselAppId = 42;
    world.GetApplication().SetVersion("1.12");
    Testing::RecordingLogSink log;
    ServerLogger::Init();
    EXPECT_EQ(logger->appId, 42);
    EXPECT_EQ(logger->appVersion, 12);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Init ServerLogger"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "tesst2  42"), 1);
}

// --- session

TEST_F(ServerLoggerTest, OneSessionOpeningPerConnectionThoughReconnectFollowsConnect) {
    const SocketIo::SocketPacket connectReply{SocketIo::SocketPacket::CONNECT, "/", {}};
    // A reconnection: the client raises the connect event, then "reconnect".
    logger->OnServerConnect(&connectReply, {});
    logger->OnReconnect(nullptr, {});
    EXPECT_EQ(logger->SentAs("init_session").size(), 1u);
    EXPECT_EQ(logger->GetHeaders().at("session"), "/");
    // The next connection opens its own session.
    logger->OnServerDisconnect(nullptr, {});
    logger->OnServerConnect(&connectReply, {});
    logger->OnReconnect(nullptr, {});
    EXPECT_EQ(logger->SentAs("init_session").size(), 2u);
    EXPECT_TRUE(logger->IsConnected());
}

TEST_F(ServerLoggerTest, TheSessionOpeningCarriesTheStoredStateAndTheApp) {
    logger->appId = 7;
    logger->appVersion = 12;
    logger->userProperties = std::vector<std::string>{"level"};
    logger->SendInitSession();
    const std::vector<json> opened = logger->SentAs("init_session");
    ASSERT_EQ(opened.size(), 1u);
    const json& cs = opened[0];
    EXPECT_TRUE(cs["accessToken"].is_null()) << cs.dump();
    EXPECT_EQ(cs["platform"], 4);
    EXPECT_EQ(cs["version"], 12);
    EXPECT_EQ(cs["appId"], 7);
    EXPECT_EQ(cs["launchCount"], 1) << "the scene-start step counted this launch";
    EXPECT_EQ(cs["remoteConfigId"], 0);
    EXPECT_EQ(cs["properties"], json::parse(R"(["level"])"));
    EXPECT_EQ(cs["packageName"], world.GetApplication().GetIdentifier());
}

TEST_F(ServerLoggerTest, TheAnswerStoresTheTokenAndItsLogLineLeavesItOut) {
    Testing::RecordingLogSink log;
    Engine::Log::SetLevel(Engine::LogLevel::Debug);
    com::tessel::sdk::message::SCInitSession answer;
    answer.accessToken = "tok-SECRET-123";
    answer.userInfo.emplace();
    answer.userInfo->id = "player-1";
    logger->OnInitSession(answer);
    Engine::Log::SetLevel(Engine::LogLevel::Info);
    EXPECT_EQ(RemotePref::Instance().AccessToken, "tok-SECRET-123");
    EXPECT_EQ(RemotePref::Instance().UserInfo->id, "player-1");
    EXPECT_TRUE(logger->IsSessionOpen());
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "OnInitSession: {\"userInfo\":"), 1);
    for (const Testing::RecordingLogSink::Line& line : log.Lines())
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
    logger->SendInitSession();
    EXPECT_EQ(logger->SentAs("init_session").back()["accessToken"], "tok-SECRET-123");
}

TEST_F(ServerLoggerTest, TwoPausesFiveMinutesApartReportTheTotals) {
    logger->AddGameSession({1, 2});
    for (int i = 0; i < 60; ++i) world.Step(1.f);
    world.QueueNotice(Engine::AppNotice::Paused);
    world.Step(0.f);
    com::tessel::sdk::message::SCGameSession answer;
    answer.id = "session-9";
    logger->OnGameSession(answer);
    logger->AddGameSession({3});
    for (int i = 0; i < 300; ++i) world.Step(1.f);
    world.QueueNotice(Engine::AppNotice::Paused);
    world.Step(0.f);

    const std::vector<json> reports = logger->SentAs("game_session");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0]["sessionId"].is_null()) << reports[0].dump();
    EXPECT_DOUBLE_EQ(reports[0]["sessionTime"].get<double>(), 60.0);
    EXPECT_EQ(reports[1]["sessionId"], "session-9");
    EXPECT_DOUBLE_EQ(reports[1]["sessionTime"].get<double>(), 360.0);
    EXPECT_EQ(reports[1]["actions"], json::parse("[1,2,3]"));
    EXPECT_EQ(reports[1]["launchCount"], 1);
}

TEST_F(ServerLoggerTest, LosingTheFocusReportsToo) {
    world.QueueNotice(Engine::AppNotice::FocusGained);
    world.QueueNotice(Engine::AppNotice::Resumed);
    world.Step(0.f);
    EXPECT_TRUE(logger->SentAs("game_session").empty());
    world.QueueNotice(Engine::AppNotice::FocusLost);
    world.Step(0.f);
    EXPECT_EQ(logger->SentAs("game_session").size(), 1u);
}

TEST_F(ServerLoggerTest, EachStartCountsTheLaunchInTheStoredRecord) {
    EXPECT_EQ(RemotePref::Instance().LaunchCount, 1);
    EXPECT_GE(disk->Writes(), 1) << "the count is saved at once";
}

TEST(ServerLoggerLaunchTest, AStoredCountAtItsLargestStaysThere) {
    auto disk = std::make_shared<TesselCommon::Testing::PreferenceDisk>();
    {
        Engine::World world(OverDisk(disk));
        RemotePref::Instance().LaunchCount = std::numeric_limits<std::int32_t>::max();
        RemotePref::Instance().Save();
    }
    Engine::World world(OverDisk(disk));
    Engine::GameObject& object = world.CreateObject("TesselLogger");
    {
        Engine::World::BuildScope scope(world);
        object.AddComponent<RecordingServerLogger>()->autoConnect = false;
    }
    world.Step(0.f);
    EXPECT_EQ(RemotePref::Instance().LaunchCount, std::numeric_limits<std::int32_t>::max())
        << "counting on past the largest 32-bit count";
}

TEST_F(ServerLoggerTest, RegisteringTwiceBindsOnce) {
    std::vector<std::string> events;
    for (const CallbackInfo& info : logger->GetCallbacks(logger))
        events.push_back(info.Event.value_or("(built-in)"));
    EXPECT_EQ(events,
              (std::vector<std::string>{"init_session", "game_session", "leader_board", "my_rank",
                                        "rank_notify", "update_rank", "range_board", "user_info"}))
        << "the handlers in the order the class declares them";
    const std::size_t bound = events.size();
    logger->Register(logger);
    EXPECT_EQ(logger->GetCallbacks(logger).size(), bound);
    logger->UnRegister(logger);
    EXPECT_TRUE(logger->GetCallbacks(logger).empty());
}

TEST_F(ServerLoggerTest, AnAnswerGoesToEveryCallbackOfItsListInOrder) {
    std::vector<std::string> calls;
    logger->OnUpdateRank.push_back(
        [&](const com::tessel::sdk::message::SCUpdateRank& sc) { calls.push_back("a" + *sc.id); });
    logger->OnUpdateRank.push_back(
        [&](const com::tessel::sdk::message::SCUpdateRank& sc) { calls.push_back("b" + *sc.id); });
    com::tessel::sdk::message::SCUpdateRank notice;
    notice.id = "1";
    Testing::RecordingLogSink log;
    logger->ReceiveUpdateRank(notice);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "ReceiveUpdateRank: {\"id\":\"1\""), 1);
}

}  // namespace
}  // namespace Tessel
