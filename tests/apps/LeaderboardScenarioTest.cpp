// The headless driver's `leaderboard BOARD N` against the real development game server
// (tools/dev-server, started by the test on 127.0.0.1, with another player set up by
// tests/peer/dev-server-players.js): the board the SDK's facade brings back, with the score
// the game just sent.
#include "tests/support/ChildProcess.h"
#include "tests/support/DevGameServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include <sys/wait.h>

namespace Apps {
namespace {

using Engine::Testing::ChildProcess;
using Engine::Testing::DevGameServer;
using Engine::Testing::TempFolder;
using Json = nlohmann::json;

// Plays one scripted session of the driver in a child process and checks its JSON answers, read
// one line per command. The script is written whole before the first read, so reads must keep the
// order of its six commands. An ended output gives a null value here instead of an answer.
Json DriverAnswer(ChildProcess& child) {
    const std::optional<std::string> line = child.ReadLine();
    return line ? Json::parse(*line) : Json();
}

TEST(LeaderboardScenarioTest, TheDriverShowsTheTopRowsWithTheGamesScore_SpawnsProcessAndServer) {
    DevGameServer server;
    const std::vector<std::string> others = server.AddPlayers({"score=500,name=Bo"});
    ASSERT_EQ(others.size(), 1u);
    TempFolder data;
    // Declared after the server and the folder, so it is destroyed before either of them.
    ChildProcess child({LIFT_HEADLESS_PROGRAM, "play", "--data-dir", data.GetPath().string(),
                        "--server", server.Url()},
                       data / "stderr.txt");
    ASSERT_TRUE(
        child.Write("server 10\nproperty score 4200\nleaderboard 0 10\n"
                    "leaderboard 0\nleaderboard 0 -1\nquit\n"));
    EXPECT_EQ(DriverAnswer(child)["sessionOpen"], true)
        << data.Read("stderr.txt") << server.Output();
    EXPECT_EQ(DriverAnswer(child)["ok"], true);

    const Json board = DriverAnswer(child);
    ASSERT_EQ(board["ok"], true) << board.dump() << "\n" << data.Read("stderr.txt");
    EXPECT_EQ(board["leaderBoardId"], 0);
    // Rows 0 and 1 are indexed on a const value, which cannot create missing entries, so their
    // count has to be settled first.
    ASSERT_EQ(board["rows"].size(), 2u) << board.dump();
    EXPECT_EQ(board["rows"][0]["rank"], 1);
    EXPECT_EQ(board["rows"][0]["properties"]["score"], "4200") << "the game's score is on top";
    EXPECT_NE(board["rows"][0]["id"], others[0]);
    // Comparing the whole object also fails on an extra property; scores come back as strings,
    // "500" and not 500.
    EXPECT_EQ(
        board["rows"][1],
        (Json{{"id", others[0]}, {"rank", 2}, {"properties", {{"name", "Bo"}, {"score", "500"}}}}));

    for (const char* bad : {"leaderboard 0", "leaderboard 0 -1"}) {
        const Json refused = DriverAnswer(child);
        EXPECT_EQ(refused["ok"], false) << bad;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        EXPECT_EQ(refused.value("error", "").rfind("leaderboard needs BOARD and N", 0), 0u)
            << bad << ": " << refused.dump();
    }
    EXPECT_EQ(DriverAnswer(child)["ok"], true);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the refused commands count as failed ones";
}

}  // namespace
}  // namespace Apps
