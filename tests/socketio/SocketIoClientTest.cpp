// The Socket.IO client against the real Node.js socket.io 4.8 server: the handshake, the
// send queue before and after the namespace CONNECT, events both ways, and reconnection.
#include "tests/socketio/ClientFixture.h"

namespace SocketIo::Testing {
namespace {

class SocketIoClientTest : public ClientFixture {};

// The peer reports each query as the server decoded it, so the checks cover the client's encoding
// too. Changing the parameters between two connections shows that the handshake URL is built for
// each attempt and not once at Open.
TEST_F(SocketIoClientTest, HandshakeCarriesTheProtocolAndTheExtraQueryReadAnewEachTime) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.SetQueryParameter("session", "/");
    // Left unencoded, this value would split at the ampersand: the server would see token as "a b"
    // and a separate parameter c with the value "d".
    client.SetQueryParameter("token", "a b&c=d");
    client.Open();
    // WaitFor blocks this thread and steps no frame, so the client has to reach the server without
    // help from the world's update.
    const Json first = peer.WaitFor(SocketIoPeer::OfType("connection"));
    ASSERT_FALSE(first.is_null()) << LogText();
    const Json query = first["query"];
    EXPECT_EQ(query["EIO"], "4") << query.dump();
    EXPECT_EQ(query["transport"], "websocket") << query.dump();
    EXPECT_EQ(query["session"], "/") << query.dump();
    EXPECT_EQ(query["token"], "a b&c=d") << "encoded and decoded whole: " << query.dump();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << callbacks.Text();

    // The connection is already up, so these two changes can show only in the handshake of the
    // next one, which the drop command brings about.
    client.SetQueryParameter("token", "second");
    client.RemoveQueryParameter("session");
    peer.Command({{"cmd", "drop"}});
    // The count includes the first connection, so index 1 is the reconnection.
    const auto connections = peer.WaitForCount(SocketIoPeer::OfType("connection"), 2);
    ASSERT_EQ(connections.size(), 2u) << LogText();
    EXPECT_EQ(connections[1]["query"]["token"], "second") << connections[1].dump();
    EXPECT_FALSE(connections[1]["query"].contains("session")) << connections[1].dump();
}

// Everything is emitted before Open, so the whole run depends on the queue. The warnings for the
// two refused emits are checked only after the four good events have arrived.
TEST_F(SocketIoClientTest, EmitsBeforeTheConnectReplyWaitAndGoOutInOrder) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    client.Emit("first", "[1]");
    client.Emit("second", R"(["two",{"n":2}])");
    client.Emit("third", "[]");
    client.Emit("connect", "[]");       // reserved: refused at once
    client.Emit("not-an-array", "{}");  // refused by the writer, the others go on
    client.Emit("fourth", "[4]");
    // Six calls less the reserved name leave five. The object payload still counts here because
    // its form is checked only when the queue is written out, which is why five queued emits
    // become four events.
    EXPECT_EQ(client.QueuedEmits(), 5u);
    client.Open();
    const auto events = peer.WaitForCount(SocketIoPeer::OfType("event"), 4);
    ASSERT_EQ(events.size(), 4u) << LogText();
    // The whole record is compared, so an extra field would fail too. The inner braces around 1
    // build the JSON array [1], not the number.
    EXPECT_EQ(events[0], (Json{{"type", "event"}, {"name", "first"}, {"args", {1}}}));
    EXPECT_EQ(events[1]["name"], "second");
    EXPECT_EQ(events[1]["args"], Json::parse(R"(["two",{"n":2}])"));
    EXPECT_EQ(events[2]["name"], "third");
    // An empty argument array arrives as an event with no arguments, not with one empty argument.
    EXPECT_EQ(events[2]["args"], Json::array());
    EXPECT_EQ(events[3]["name"], "fourth");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "'connect' is reserved"), 1) << LogText();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "'not-an-array' was not sent"), 1) << LogText();
    EXPECT_TRUE(peer.Matching(SocketIoPeer::OfType("disconnect")).empty())
        << "the server closes a client that emits before the CONNECT reply";
    EXPECT_EQ(client.QueuedEmits(), 0u);
}

// The server emits a bound event, one without a callback and another bound one. The middle one
// must neither reach a callback nor hold up the event behind it.
TEST_F(SocketIoClientTest, ServerEventsReachTheirCallbacksWithTheirArguments) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client, {"hello", "other"});
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    // The double braces make the last argument an object; with single braces it would be the array
    // ["three",3].
    peer.Command({{"cmd", "emit"}, {"name", "hello"}, {"args", {1, "two", {{"three", 3}}}}});
    peer.Command({{"cmd", "emit"}, {"name", "unbound"}, {"args", {1}}});
    peer.Command({{"cmd", "emit"}, {"name", "other"}, {"args", Json::array()}});
    // "other" is sent last on an ordered connection, so once it is here the unbound event has been
    // dealt with and the exact comparison below can show that it left no line.
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("event other") == 1; })) << callbacks.Text();
    EXPECT_EQ(callbacks.lines,
              (std::vector<std::string>{"connect", R"(event hello [1,"two",{"three":3}])",
                                        "event other []"}));
}

TEST_F(SocketIoClientTest, ABurstOfEmitsWhileConnectedGoesOutInOrderEachOnce) {
    SocketIoPeer peer("socketio-peer.js", {});
    // The queue's bound is for waits without a connection: a burst larger than it while
    // connected loses nothing.
    ClientOptions options = Options(peer.Port());
    // A tenth of the 500 emits below, so applying the bound while connected would show up as
    // dropped events.
    options.maxQueuedEmits = 50;
    SocketIoClient client(world, options);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    constexpr int COUNT = 500;
    for (int i = 0; i < COUNT; ++i) {
        client.Emit("n", "[" + std::to_string(i) + "]");
        // Frames run after i = 0, 100, 200, 300 and 400, so up to 100 emits, twice the bound, pile
        // up between two frames.
        if (i % 100 == 0) world.Step(1.f / 60);
    }
    const auto events = peer.WaitForCount(SocketIoPeer::OfType("event"), COUNT);
    ASSERT_EQ(events.size(), static_cast<std::size_t>(COUNT)) << LogText();
    // Comparing each argument with its index catches a lost, doubled or swapped event alike.
    // ASSERT stops at the first mismatch, since one shift would make the rest fail as well.
    for (int i = 0; i < COUNT; ++i) ASSERT_EQ(events[i]["args"][0], i) << "event " << i;
    EXPECT_EQ(client.QueuedEmits(), 0u);
    EXPECT_EQ(client.DroppedEmits(), 0u);
}

TEST_F(SocketIoClientTest, TheServersPingsAreAnsweredAndEachMovesTheDeadline) {
    // A deadline of 200 ms from the open packet: a client that did not answer would be
    // closed by the server, one that did not move its deadline at each ping would give up.
    SocketIoPeer peer("socketio-peer.js", {"--ping-interval", "100", "--ping-timeout", "100"});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    // The condition is never true, so this simply runs frames for a second and the result is
    // ignored. That is five times the 200 ms deadline, enough for a missed answer or an unmoved
    // deadline to end the connection.
    StepUntil([] { return false; }, 1000ms);
    EXPECT_EQ(callbacks.lines, std::vector<std::string>{"connect"}) << callbacks.Text();
    EXPECT_TRUE(peer.Matching(SocketIoPeer::OfType("disconnect")).empty());
}

// Covers a full cycle on one client object: open, close, emit while closed, open again. The client
// must be reusable after Close and keep what was emitted in between.
TEST_F(SocketIoClientTest, CloseRaisesDisconnectBeforeItReturnsAndOpenConnectsAgain) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    client.Open();  // a second call while open does nothing
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    client.Close();
    EXPECT_FALSE(client.IsConnected());
    // No frame is stepped between Close and this check, so the disconnect line can only have been
    // added inside Close itself.
    EXPECT_EQ(callbacks.lines,
              (std::vector<std::string>{"connect", "disconnect io client disconnect"}));
    ASSERT_FALSE(peer.WaitFor(SocketIoPeer::OfType("disconnect")).is_null());
    // Emitted while closed, so it has to wait in the queue and go out on the connection that the
    // next Open makes.
    client.Emit("after-close", "[]");
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    // Records of other kinds may have no name, so value() supplies an empty default where a plain
    // lookup would fail.
    ASSERT_FALSE(
        peer.WaitFor([](const Json& r) { return r.value("name", "") == "after-close"; }).is_null());
    EXPECT_EQ(callbacks.Count("reconnect"), 0) << "a first attempt after Open is no reconnection";
    // One connection for each cycle. Had the repeated Open above started its own attempt, there
    // would be three.
    EXPECT_EQ(peer.Matching(SocketIoPeer::OfType("connection")).size(), 2u);
}

TEST_F(SocketIoClientTest, AnUnusableUrlIsOneErrorAndNoAttempt) {
    ClientOptions options = Options(1);
    // This replaces the URL that Options built, so the port given there plays no part. The scheme
    // makes it unusable, and the token is there to be searched for in the log.
    options.url = "ftp://127.0.0.1/socket.io/?token=s3cret";
    SocketIoClient client(world, options);
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error") == 1; })) << LogText();
    // The error is the first line, so neither a connect nor a disconnect was reported before it.
    EXPECT_NE(callbacks.lines[0].find("the server URL cannot be used"), std::string::npos);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "ftp://127.0.0.1/socket.io/?..."), 1) << LogText();
    EXPECT_EQ(LogText().find("s3cret"), std::string::npos) << "the query stays out of the log";
}

}  // namespace
}  // namespace SocketIo::Testing
