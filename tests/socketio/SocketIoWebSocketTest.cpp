// What the Socket.IO client does with the WebSocket layer's own frames from a real server
// (the ws package under socket.io): pings answered with their data while the connection
// carries on, a message in fragments with pings between them read as one, and a close
// frame from the server answered and taken as a lost connection, which comes back; an
// upgrade answer with the wrong accept key is a failed attempt whatever follows it.
#include "tests/socketio/ClientFixture.h"

namespace SocketIo::Testing {
namespace {

class SocketIoWebSocketTest : public ClientFixture {};

TEST_F(SocketIoWebSocketTest, PingsAreAnsweredAndFragmentsAreJoinedWhileTheConnectionCarriesOn) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client, {"joined"});
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();

    peer.Command({{"cmd", "wsPing"}, {"text", "are you there"}});
    const auto first = peer.WaitForCount(SocketIoPeer::OfType("wsPong"), 1);
    ASSERT_EQ(first.size(), 1u) << LogText();
    EXPECT_EQ(first[0]["text"], "are you there");

    peer.Command({{"cmd", "fragments"}, {"parts", {"42[\"joined\",", "{\"n\":", "1}]"}}});
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("event joined") == 1; }))
        << callbacks.Text() << LogText();
    EXPECT_EQ(callbacks.lines.back(), R"(event joined [{"n":1}])");
    EXPECT_EQ(peer.WaitForCount(SocketIoPeer::OfType("wsPong"), 3).size(), 3u)
        << "the two pings between the fragments";

    client.Emit("still", "[true]");
    const auto events = peer.WaitForCount(SocketIoPeer::OfType("event"), 1);
    ASSERT_EQ(events.size(), 1u) << LogText();
    EXPECT_EQ(events[0]["name"], "still");
    EXPECT_EQ(callbacks.Count("disconnect"), 0) << callbacks.Text();
    EXPECT_EQ(peer.Matching(SocketIoPeer::OfType("connection")).size(), 1u);
}

TEST_F(SocketIoWebSocketTest, AServerCloseFrameIsALostConnectionThatComesBack) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    peer.Command({{"cmd", "wsClose"}, {"code", 4000}});
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("reconnect") == 1; }))
        << callbacks.Text() << LogText();
    EXPECT_EQ(callbacks.Count("disconnect transport close"), 1) << callbacks.Text();
    EXPECT_GE(log.Count(Engine::LogLevel::Warning, "closed the WebSocket (code 4000)"), 1)
        << LogText();
    // The client may see its reconnection before the server's report of it is read.
    EXPECT_EQ(peer.WaitForCount(SocketIoPeer::OfType("connection"), 2).size(), 2u);
}

TEST_F(SocketIoWebSocketTest, AnUpgradeAnswerWithTheWrongAcceptKeyIsAFailedAttempt) {
    SocketIoPeer fake("fake-engine-server.js", {"bad-accept"});
    ClientOptions options = Options(fake.Port());
    options.reconnection = false;
    SocketIoClient client(world, options);
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error") == 1; })) << LogText();
    EXPECT_EQ(fake.Matching(SocketIoPeer::OfType("upgrade")).size(), 1u);
    EXPECT_EQ(callbacks.Count("error the WebSocket handshake failed: the server's "
                              "Sec-WebSocket-Accept is wrong"),
              1)
        << callbacks.Text();
    EXPECT_EQ(callbacks.Count("connect"), 0) << callbacks.Text();
    EXPECT_FALSE(client.IsConnected());
}

}  // namespace
}  // namespace SocketIo::Testing
