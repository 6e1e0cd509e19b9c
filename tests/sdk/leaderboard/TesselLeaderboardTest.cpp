// The SDK's leaderboard and user-info requests against the real development game server
// (tools/dev-server on 127.0.0.1, started and stopped by each test, with other players set up
// by tests/peer/dev-server-players.js): no answer at once before the start-up, callbacks
// that stay on their answer lists, the player's own records and a score that moves the
// board.
#include "sdk/leaderboard/TesselLeaderboard.h"

#include "sdk/TesselSdk.h"
#include "server/RemotePref.h"
#include "server/ServerLogger.h"
#include "server/message/MessageJson.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/support/DevGameServer.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Tessel {
namespace {

using Json = nlohmann::json;
using com::tessel::sdk::message::MessageJson;
using Engine::Testing::DevGameServer;
using namespace std::chrono_literals;

using SCLeaderBoard = TesselLeaderboard::SCLeaderBoard;
using SCMyRank = TesselLeaderboard::SCMyRank;
using SCUserInfo = TesselLeaderboard::SCUserInfo;
using Names = std::vector<std::string>;

// The answers one callback received, as JSON (null for "no answer"); with `order`, the
// callback's label is appended there at each call, so several callbacks' turns show.
struct Received {
    std::string label;
    // Null when the test does not care about turns; otherwise shared by several callbacks and
    // owned by the test.
    std::vector<std::string>* order = nullptr;
    std::vector<Json> answers;

    // The callback holds this object's address and stays registered after its first answer. The
    // object must therefore neither move nor go away while answers can still arrive.
    template <typename Answer>
    TesselLeaderboard::Callback<Answer> Callback() {
        return [this](const Answer* answer) {
            // The answer is turned into JSON at once, so nothing of it has to outlive the call. A
            // null pointer is stored as JSON null, which keeps "told there is no answer" apart
            // from "not called".
            answers.push_back(answer ? Json::parse(MessageJson::ToText(*answer)) : Json());
            if (order) order->push_back(label);
        };
    }
};

// The ids and ranks of an answer's rows, "u2#1 u1#2".
std::string Rows(const Json& answer) {
    std::string rows;
    // Keeps the order of the answer, so a comparison checks the sorting as well as the ranks.
    for (const Json& row : answer["userInfos"])
        rows += (rows.empty() ? "" : " ") + row["id"].get<std::string>() + "#" +
                std::to_string(row["rank"].get<int>());
    return rows;
}

// The search goes on one character after each hit, so overlapping matches would count too.
int Occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Connects the SDK calls to a server process through the world's ServerLogger, whose answers
// arrive while frames are stepped. The members end in reverse order: the world and its client go
// first, then the server, and the log last.
class TesselLeaderboardTest : public ::testing::Test {
protected:
    // A world whose server client (when `withClient`) talks to the development server; the
    // SDK counts as started when `sdkStarted`, as the SDK start-up leaves it.
    void StartWorld(bool sdkStarted, bool withClient = true) {
        // The assignment builds the new world before it would drop an old one, so a test that
        // starts a second world has to reset the first beforehand.
        world = std::make_unique<Engine::World>(Engine::WorldOptions{});
        if (withClient) {
            // Keeps a server the test has already made, which lets a test add other players before
            // this client connects.
            if (!server) server = std::make_unique<DevGameServer>();
            Engine::GameObject& object = world->CreateObject("TesselLogger");
            // The address and the options are filled in while the scope is open, ahead of the
            // first frame below.
            Engine::World::BuildScope scope(*world);
            logger = object.AddComponent<ServerLogger>();
            logger->serverAddress = server->Url();
            // Short delays keep a lost connection from eating up the waiting time of a test.
            logger->clientOptions.reconnectionDelay = 20ms;
            logger->clientOptions.reconnectionDelayMax = 100ms;
            logger->clientOptions.randomSeed = seed.Get();
        }
        world->Step(0.f);
        // Set after the first frame, and by hand, so that a test can have a working client while
        // the SDK still counts as not started.
        TesselSdk::isInitialized = sdkStarted;
    }

    // Steps frames of no duration until `done` holds; false when the limit (which only stops
    // a hang) passed first.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
        // The limit runs on the steady clock, which changes of the system time cannot shift.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // Frames drive the handling of answers, while their zero length keeps game time still.
            // The short sleep after it leaves the server and the network time to work.
            world->Step(0.f);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Asks for at least `count`, since one frame can bring in more than one answer.
    bool StepUntilAnswers(const Received& received, std::size_t count) {
        return StepUntil([&] { return received.answers.size() >= count; });
    }

    // The player's user id, once its session is open.
    std::string MyId() {
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // method that returns one. After a timeout the test goes on, with "(none)" if no id is
        // known.
        EXPECT_TRUE(StepUntil([&] { return logger->IsSessionOpen(); })) << Output();
        const auto& info = RemotePref::Instance().UserInfo;
        return info && info->id ? *info->id : "(none)";
    }

    // Joins the server's output and the client's log, so the message of a failed wait shows both
    // sides.
    std::string Output() const {
        std::string text = server ? server->Output() : "";
        for (const auto& line : log.Lines()) text += line.text + "\n";
        return text;
    }

    ::Testing::TestSeed seed;
    ::Testing::RecordingLogSink log;
    std::unique_ptr<DevGameServer> server;
    std::unique_ptr<Engine::World> world;
    // Owned by the world, so it is valid only until that world ends; it stays null if no client
    // was ever made.
    ServerLogger* logger = nullptr;
};

TEST_F(TesselLeaderboardTest, BeforeTheStartUpEveryRequestAnswersAtOnceWithNone_SpawnsServer) {
    struct Case {
        const char* name;
        bool sdkStarted;
        bool withClient;
    };
    for (const Case& c :
         {Case{"the SDK not started", false, true}, Case{"no server client", true, false}}) {
        SCOPED_TRACE(c.name);
        StartWorld(c.sdkStarted, c.withClient);
        Received topRank, nearby, myRank, userInfo, myUserInfo;
        TesselLeaderboard::GetTopRank(0, 10, std::nullopt, topRank.Callback<SCLeaderBoard>());
        TesselLeaderboard::GetNearbyMyRank(0, 2, 2, Names{"name"}, nearby.Callback<SCMyRank>());
        TesselLeaderboard::GetMyRank(0, std::nullopt, myRank.Callback<SCMyRank>());
        TesselLeaderboard::GetUserInfo("u1", std::nullopt, userInfo.Callback<SCUserInfo>());
        TesselLeaderboard::GetMyUserInfo(std::nullopt, myUserInfo.Callback<SCUserInfo>());
        // Without a callback there is nobody to tell.
        TesselLeaderboard::GetTopRank(0, 10, std::nullopt, {});
        // This request has no callback either; the check of the server's output below covers it.
        TesselLeaderboard::UpdateUserInfo({"score", 100});
        for (const Received* r : {&topRank, &nearby, &myRank, &userInfo, &myUserInfo}) {
            // No frame has been stepped since the requests, so the one call must have come from
            // inside the request itself.
            ASSERT_EQ(r->answers.size(), 1u) << "expected one call at once";
            EXPECT_TRUE(r->answers[0].is_null()) << "expected no answer, got " << r->answers[0];
        }
        // The rest looks at the client's lists and at the server, and this case has neither in
        // use.
        if (!c.withClient) continue;

        // A refused request must not leave its callback registered, or it would hear the answers
        // of later requests.
        EXPECT_TRUE(logger->OnLeaderBoard.empty());
        EXPECT_TRUE(logger->OnMyRank.empty());
        EXPECT_TRUE(logger->OnUserInfo.empty());
        // Nothing went to the server: a request sent after them is the first it hears of.
        bool markerAnswered = false;
        // Goes straight to the client, around the SDK's check, so it is sent although the SDK
        // counts as not started.
        logger->OnUserInfo.push_back([&](const SCUserInfo&) { markerAnswered = true; });
        logger->GetUserInfo("marker", std::nullopt);
        ASSERT_TRUE(StepUntil([&] { return markerAnswered; })) << Output();
        // The server's output comes from another process and can lag behind the answer, so it is
        // waited for before it is searched.
        ASSERT_TRUE(server->WaitForLines("<- user_info", 1)) << Output();
        const std::string seen = server->Output();
        EXPECT_NE(seen.find("of=marker"), std::string::npos) << seen;
        EXPECT_EQ(Occurrences(seen, "<- user_info"), 1) << seen;
        for (const char* sent : {"<- leader_board", "<- my_rank", "<- update_property"})
            EXPECT_EQ(seen.find(sent), std::string::npos) << sent << " reached the server:\n"
                                                          << seen;
        EXPECT_EQ(userInfo.answers.size(), 1u)
            << "the marker's answer reached a refused request's callback";
        // Ends this world before the next case starts one, and before the marker's flag and the
        // callbacks' objects go out of scope.
        world.reset();
    }
}

TEST_F(TesselLeaderboardTest,
       TwoRequestsOfOneKindBothReceiveEveryLaterAnswerOldestFirst_SpawnsServer) {
    StartWorld(true);
    const std::string me = MyId();
    // Each kind is asked twice in one frame; both answers reach both callbacks, in the order
    // the callbacks were registered.
    struct Kind {
        const char* name;
        std::function<void(Received&)> request;
    };
    // The own-rank request is left out here: its answers share a list with the nearby ranks, which
    // the next test covers.
    const std::vector<Kind> kinds = {
        {"GetTopRank",
         [](Received& r) {
             TesselLeaderboard::GetTopRank(0, 10, std::nullopt, r.Callback<SCLeaderBoard>());
         }},
        {"GetNearbyMyRank",
         [](Received& r) {
             TesselLeaderboard::GetNearbyMyRank(0, 1, 1, std::nullopt, r.Callback<SCMyRank>());
         }},
        {"GetUserInfo",
         [&](Received& r) {
             TesselLeaderboard::GetUserInfo(me, std::nullopt, r.Callback<SCUserInfo>());
         }},
    };
    // Alive to the end of the test: the callbacks stay on their answer lists.
    std::vector<std::string> order;
    // Given its full size at once and never grown, because the callbacks hold the addresses of its
    // elements.
    std::vector<Received> received(2 * kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].name);
        order.clear();
        Received& first = received[2 * k];
        Received& second = received[2 * k + 1];
        // Filled in place before the request is made, so the callback already finds its label and
        // the shared order list.
        first = {"first", &order};
        second = {"second", &order};
        kinds[k].request(first);
        kinds[k].request(second);
        EXPECT_TRUE(order.empty()) << "no call before the server's answer";
        // The second callback is the last to be called for each answer, so once it has two, the
        // first has two as well.
        ASSERT_TRUE(StepUntilAnswers(second, 2)) << Output();
        // Two requests bring two answers, and each answer calls both callbacks in turn: four calls
        // in all, not one call per request.
        EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second"}));
        ASSERT_EQ(first.answers.size(), 2u);
        EXPECT_EQ(second.answers, first.answers) << "each answer reaches both";
        for (const Json& answer : first.answers) EXPECT_FALSE(answer.is_null());
    }
}

TEST_F(TesselLeaderboardTest, TheNearbyRanksAnswerReachesTheOwnRankCallbackFirst_SpawnsServer) {
    const std::vector<std::string> others =
        (server = std::make_unique<DevGameServer>())->AddPlayers({"score_3=300", "score_3=100"});
    ASSERT_EQ(others.size(), 2u);
    StartWorld(true);
    const std::string me = MyId();
    // 200 lies between the rivals' 300 and 100, so the player should be second with one neighbour
    // on each side.
    TesselLeaderboard::UpdateUserInfo({"score_3", 200});

    std::vector<std::string> order;
    Received a{"a", &order};
    Received b{"b", &order};
    TesselLeaderboard::GetMyRank(3, Names{"score_3"}, a.Callback<SCMyRank>());
    TesselLeaderboard::GetNearbyMyRank(3, 2, 2, Names{"score_3"}, b.Callback<SCMyRank>());
    // `b` was registered last, so its second answer is the last of the four calls.
    ASSERT_TRUE(StepUntilAnswers(b, 2)) << Output();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b"}));
    ASSERT_EQ(a.answers.size(), 2u);
    // Both kinds of request answer on one list, so each callback also gets the answer meant for
    // the other and cannot tell from the type which one it holds.
    EXPECT_EQ(b.answers, a.answers);
    EXPECT_EQ(Rows(a.answers[0]), me + "#2") << "the own rank alone: " << a.answers[0];
    EXPECT_EQ(Rows(a.answers[1]), others[0] + "#1 " + me + "#2 " + others[1] + "#3")
        << "the ranks around the player: " << a.answers[1];
    EXPECT_EQ(a.answers[1]["leaderBoardId"], 3);
    // The score was sent as the number 200 and comes back as text.
    EXPECT_EQ(a.answers[1]["userInfos"][1]["properties"], (Json{{"score_3", "200"}}));
}

TEST_F(TesselLeaderboardTest, TheOwnUserInfoIsTheUserInfoWithNoId_SpawnsServer) {
    StartWorld(true);
    const std::string me = MyId();
    // The list alternates names and values, so this sets two properties in one call.
    TesselLeaderboard::UpdateUserInfo({"name", "Ann", "level", 3});

    std::vector<std::string> order;
    Received mine{"GetMyUserInfo", &order};
    Received noId{"GetUserInfo", &order};
    TesselLeaderboard::GetMyUserInfo(Names{"name"}, mine.Callback<SCUserInfo>());
    TesselLeaderboard::GetUserInfo(std::nullopt, Names{"name"}, noId.Callback<SCUserInfo>());
    ASSERT_TRUE(StepUntilAnswers(noId, 2)) << Output();
    // Both requests must look the same to the server: sent by this player and with a null id, not
    // with the player's own id filled in by the client.
    EXPECT_TRUE(server->WaitForLines("<- user_info user=" + me + " of=null", 2)) << Output();
    ASSERT_EQ(mine.answers.size(), 2u);
    EXPECT_EQ(mine.answers[0], mine.answers[1]) << "the two requests' answers are the same";
    EXPECT_EQ(mine.answers, noId.answers);
    EXPECT_EQ(mine.answers[0]["userId"], me) << mine.answers[0];
    // `level` was set too but not asked for, so only `name` may come back.
    EXPECT_EQ(mine.answers[0]["userInfo"]["properties"], (Json{{"name", "Ann"}}));
}

TEST_F(TesselLeaderboardTest, AnUpdatedScoreMovesThePlayerUpALaterTopRank_SpawnsServer) {
    const std::vector<std::string> others =
        (server = std::make_unique<DevGameServer>())->AddPlayers({"score=500"});
    StartWorld(true);
    const std::string me = MyId();

    Received before{"before"};
    TesselLeaderboard::GetTopRank(0, 10, Names{"score"}, before.Callback<SCLeaderBoard>());
    ASSERT_TRUE(StepUntilAnswers(before, 1)) << Output();
    // The player has no score yet and is missing from the board, although its session is open.
    EXPECT_EQ(Rows(before.answers[0]), others[0] + "#1") << before.answers[0];

    // 900 beats the rival's 500. The update is sent ahead of the second board request, whose
    // answer must already take it into account.
    TesselLeaderboard::UpdateUserInfo({"score", 900});
    Received after{"after"};
    TesselLeaderboard::GetTopRank(0, 10, Names{"score"}, after.Callback<SCLeaderBoard>());
    // `before` was registered earlier and is called first, so it has this answer too by the time
    // the wait ends.
    ASSERT_TRUE(StepUntilAnswers(after, 1)) << Output();
    const Json& board = after.answers[0];
    EXPECT_EQ(Rows(board), me + "#1 " + others[0] + "#2") << board;
    EXPECT_EQ(board["userInfos"][0]["properties"], (Json{{"score", "900"}})) << board;
    EXPECT_EQ(before.answers.size(), 2u) << "the first callback hears the later answer too";
}

}  // namespace
}  // namespace Tessel
