// The headless driver as a whole program with a game server: `--server` points it at a real
// socket.io 4.8 server (tests/peer/socketio-peer.js, started by the test), `server S` waits
// for the session to open and `state` shows the server client.
#include "tests/socketio/SocketIoPeer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include <sys/wait.h>

namespace Apps {
namespace {

using Engine::Testing::ChildProcess;
using Engine::Testing::TempFolder;
using Json = nlohmann::json;
using Peer = SocketIo::Testing::SocketIoPeer;

Json Answer(ChildProcess& child) {
    const std::optional<std::string> line = child.ReadLine();
    return line ? Json::parse(*line) : Json();
}

TEST(ServerScenarioTest, ServerWaitsForTheSessionAndStateShowsIt_SpawnsProcessAndServer) {
    Peer peer("socketio-peer.js", {});
    TempFolder data;
    const std::string url = "http://127.0.0.1:" + std::to_string(peer.Port()) + "/socket.io/";
    ChildProcess child(
        {LIFT_HEADLESS_PROGRAM, "play", "--data-dir", data.GetPath().string(), "--server", url},
        data / "stderr.txt");
    const auto initSession = [](const Json& r) {
        return r["type"] == "event" && r["name"] == "init_session";
    };

    // The peer does not answer until told to: the session cannot open in time.
    ASSERT_TRUE(child.Write("server 0.2\n"));
    const Json timedOut = Answer(child);
    EXPECT_EQ(timedOut["ok"], false) << timedOut.dump();
    EXPECT_EQ(timedOut.value("error", "").rfind("server: no session opened with " + url, 0), 0u)
        << timedOut.dump();

    ASSERT_TRUE(child.Write("server 10\n"));
    const Json opening = peer.WaitFor(initSession);
    ASSERT_FALSE(opening.is_null()) << data.Read("stderr.txt");
    EXPECT_EQ(opening["args"][0]["launchCount"], 1);
    EXPECT_EQ(opening["args"][0]["version"], 1) << "the build's version name is 1.1";
    peer.Command({{"cmd", "emit"},
                  {"name", "init_session"},
                  {"args", Json::array({{{"accessToken", "tok-1"}, {"userInfo", nullptr}}})}});
    const Json opened = Answer(child);
    EXPECT_EQ(opened, (Json{{"ok", true}, {"connected", true}, {"sessionOpen", true}}))
        << data.Read("stderr.txt");

    // A lost connection: the next wait sees it, and the session that the reconnection opens.
    peer.Command({{"cmd", "drop"}});
    const auto reconnected = [](const Json& r) {
        return r["type"] == "connection" && r["query"].value("session", "") == "/";
    };
    ASSERT_FALSE(peer.WaitFor(reconnected).is_null()) << data.Read("stderr.txt");
    ASSERT_TRUE(child.Write("server 10\n"));
    ASSERT_EQ(peer.WaitForCount(initSession, 2).size(), 2u) << data.Read("stderr.txt");
    peer.Command({{"cmd", "emit"},
                  {"name", "init_session"},
                  {"args", Json::array({{{"accessToken", "tok-2"}, {"userInfo", nullptr}}})}});
    EXPECT_EQ(Answer(child)["sessionOpen"], true) << data.Read("stderr.txt");
    EXPECT_EQ(peer.Matching(initSession)[1]["args"][0]["accessToken"], "tok-1")
        << "the reconnection's session opening sends the stored token";

    ASSERT_TRUE(child.Write("state\nquit\n"));
    const Json state = Answer(child);
    ASSERT_TRUE(state.contains("server")) << state.dump();
    EXPECT_EQ(state["server"]["connected"], true);
    EXPECT_EQ(state["server"]["launchCount"], 1);
    EXPECT_EQ(state["server"]["queued"], 0);
    EXPECT_TRUE(state["server"]["sessionId"].is_null());
    EXPECT_EQ(Answer(child)["ok"], true);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the timed-out wait counts as a failed command";
    for (const char* token : {"tok-1", "tok-2"})
        EXPECT_EQ(data.Read("stderr.txt").find(token), std::string::npos)
            << "the token is never logged";
}

int CountOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1))
        ++n;
    return n;
}

TEST(ServerScenarioTest, WithoutASettingTheDefaultServerIsRetriedQuietly_SpawnsProcess) {
    TempFolder data;
    ChildProcess child({LIFT_HEADLESS_PROGRAM, "play", "--data-dir", data.GetPath().string()},
                       data / "stderr.txt");
    // The first retry comes within 1.5 s, so 3 s see at least two failed attempts (unless a
    // development server happens to listen there, when none fails).
    ASSERT_TRUE(child.Write("sleep 3\nquit\n"));
    EXPECT_EQ(Answer(child)["ok"], true);
    EXPECT_EQ(Answer(child)["ok"], true);
    EXPECT_EQ(child.Wait(), 0);
    const std::string log = data.Read("stderr.txt");
    EXPECT_EQ(CountOf(log, "SERVER: no game server set"), 1) << log;
    EXPECT_LE(CountOf(log, "SOCKET: connecting to http://127.0.0.1:8888/socket.io/ failed"), 1)
        << log;
}

}  // namespace
}  // namespace Apps
