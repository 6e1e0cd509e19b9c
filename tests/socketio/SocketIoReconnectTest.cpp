// How the Socket.IO client gets its connection back: after a drop, after the server process
// died and came back, after a server that stopped pinging, after a handshake that never
// finished; and when it must not (a refused namespace, a disconnect by the server).
#include "tests/socketio/ClientFixture.h"

namespace SocketIo::Testing {
namespace {

class SocketIoReconnectTest : public ClientFixture {
protected:
    // Names seen by the peer, in order.
    static std::vector<std::string> EventNames(const std::vector<Json>& events) {
        std::vector<std::string> names;
        for (const Json& e : events) names.push_back(e["name"]);
        return names;
    }
    // Matches by prefix, so "down-" finds all three numbered events. The type is tested first
    // because other records need not have a name to read.
    static SocketIoPeer::Match EventNamed(std::string prefix) {
        return [prefix](const Json& r) {
            return r["type"] == "event" && r["name"].get<std::string>().starts_with(prefix);
        };
    }
};

// Follows one drop from three sides: the order of the client's callbacks, the events the server
// received, and where they stand among its connection records.
TEST_F(SocketIoReconnectTest, ADroppedConnectionComesBackAndSendsWhatWaitedInOrderOnce) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client);
    // Emitted as the loss is reported, so the connection is down or coming back.
    client.On(ClientEventKind::Disconnect, [&](const SocketPacket*, const auto&) {
        // These emits are made from inside the client's own disconnect callback, so the client
        // must accept calls while it is reporting an event.
        for (int i = 0; i < 3; ++i)
            client.Emit("down-" + std::to_string(i), "[" + std::to_string(i) + "]");
    });
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    client.Emit("up", "[]");
    // The drop has to wait until "up" has arrived. Otherwise the event could be lost with the
    // connection and the exact list below would depend on timing.
    ASSERT_FALSE(peer.WaitFor(EventNamed("up")).is_null());

    peer.Command({{"cmd", "drop"}});
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("reconnect") == 1; })) << callbacks.Text();
    // The connect callback runs again on the new connection, and reconnect follows it.
    EXPECT_EQ(callbacks.lines, (std::vector<std::string>{"connect", "disconnect transport close",
                                                         "connect", "reconnect"}));
    const auto events = peer.WaitForCount(EventNamed("down-"), 3);
    EXPECT_EQ(EventNames(events), (std::vector<std::string>{"down-0", "down-1", "down-2"}));
    // Nothing more comes: the last thing the server saw is in.
    client.Emit("marker", "[]");
    // The marker is emitted last and the connection keeps order, so any event sent twice would
    // already be among the records.
    ASSERT_FALSE(peer.WaitFor(EventNamed("marker")).is_null());
    EXPECT_EQ(EventNames(peer.Matching(SocketIoPeer::OfType("event"))),
              (std::vector<std::string>{"up", "down-0", "down-1", "down-2", "marker"}))
        << "each event once, in order, none resent";
    const auto records = peer.Records();
    std::size_t secondConnection = 0;
    // Finds the index of the second connection record. The counter moves only on connection
    // records, and 0 is left to mean that none was found.
    for (std::size_t i = 0, seen = 0; i < records.size(); ++i)
        if (records[i]["type"] == "connection" && ++seen == 2) secondConnection = i;
    ASSERT_GT(secondConnection, 0u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Checking the first of the three is enough, because their order was settled above.
        if (records[i]["type"] == "event" && records[i]["name"] == "down-0") {
            EXPECT_GT(i, secondConnection) << "sent after the new connection's CONNECT";
        }
    }
}

TEST_F(SocketIoReconnectTest, AServerKilledAndRestartedOnItsPortGetsTheEventsQueuedMeanwhile) {
    auto first = std::make_unique<SocketIoPeer>("socketio-peer.js", std::vector<std::string>{});
    const int port = first->Port();
    // The client keeps this URL for its whole life, so the second process has to listen on the
    // same port to be found.
    SocketIoClient client(world, Options(port));
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();

    // The process is killed outright and cannot send a Socket.IO disconnect, so the client has to
    // learn of the loss from the transport.
    first->Kill();
    ASSERT_TRUE(StepUntil([&] { return !client.IsConnected(); })) << callbacks.Text();
    client.Emit("while-down-1", "[1]");
    client.Emit("while-down-2", "[2]");
    // Attempts fail against the closed port until the new process listens.
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error") >= 1; })) << callbacks.Text();
    // A failed attempt must leave the queue as it was, neither sending nor discarding what waits.
    EXPECT_EQ(client.QueuedEmits(), 2u);

    SocketIoPeer second("socketio-peer.js", {"--port", std::to_string(port)});
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("reconnect") == 1; })) << LogText();
    const auto events = second.WaitForCount(SocketIoPeer::OfType("event"), 2);
    EXPECT_EQ(EventNames(events), (std::vector<std::string>{"while-down-1", "while-down-2"}));
    // The count above is checked with EXPECT, which does not stop the test, so the size is tested
    // again before the second event is read.
    EXPECT_EQ(events.size() == 2 ? events[1]["args"] : Json(), Json::array({2}));
    EXPECT_EQ(client.QueuedEmits(), 0u);
}

// In its silent mode the fake server completes the handshake and then sends no pings, so the
// client's own deadline is the only thing that can report the loss.
TEST_F(SocketIoReconnectTest, AServerThatStopsPingingIsLostThoughTheAppKeepsSending) {
    SocketIoPeer fake("fake-engine-server.js", {"silent"});
    SocketIoClient client(world, Options(fake.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    // Emits every frame must not push the deadline (open + 200 + 200 ms) back.
    int sent = 0;
    // The emit is inside the condition, so it is repeated on every check until the disconnect is
    // counted. If sending moved the deadline, the wait would run out.
    ASSERT_TRUE(StepUntil([&] {
        client.Emit("tick", "[" + std::to_string(sent++) + "]");
        return callbacks.Count("disconnect") == 1;
    })) << callbacks.Text();
    EXPECT_EQ(callbacks.lines[1], "disconnect ping timeout") << callbacks.Text();
    EXPECT_EQ(fake.WaitForCount(SocketIoPeer::OfType("connection"), 2).size(), 2u)
        << "it reconnects";
    // The text "2" is the Engine.IO ping packet. In protocol 4 the server sends pings and the
    // client only answers them with "3".
    for (const Json& r : fake.Matching(SocketIoPeer::OfType("received")))
        EXPECT_NE(r["text"], "2") << "a client never pings an Engine.IO 4 server";
}

// The same time-out has to cover a server that accepts TCP and stays silent, and one that reads
// the HTTP request but holds back its reply.
TEST_F(SocketIoReconnectTest, AHandshakeThatNeverAnswersTimesOutAndIsRetried) {
    struct Hang {
        const char* name;
        const char* script;
        std::vector<std::string> arguments;
        // The two peers notice an attempt at different stages, so each case names the record type
        // to count.
        const char* seen;  // the record of each attempt
    };
    const Hang cases[] = {
        {"a TCP listener that never answers", "fake-engine-server.js", {"hang"}, "tcp"},
        {"a socket.io server whose allowRequest never answers",
         "socketio-peer.js",
         {"--hold", "yes"},
         "held"},
    };
    for (const Hang& c : cases) {
        SCOPED_TRACE(c.name);
        SocketIoPeer hang(c.script, c.arguments);
        ClientOptions options = Options(hang.Port());
        // Short enough for two full attempts in well under a second, with next to no delay between
        // them.
        options.timeout = 300ms;
        options.reconnectionDelay = 1ms;
        options.reconnectionDelayMax = 1ms;
        SocketIoClient client(world, options);
        CallbackLog callbacks;
        callbacks.Attach(client);
        log.Clear();
        client.Open();
        ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error") >= 2; })) << callbacks.Text();
        // The first line is an error, so a TCP connection alone was not reported as connected.
        EXPECT_EQ(callbacks.lines[0], "error no Engine.IO open packet within 300 ms");
        // Counted by the peer, which shows that the retry really reached it and was not just a
        // second error in the client.
        EXPECT_GE(hang.WaitForCount(SocketIoPeer::OfType(c.seen), 2).size(), 2u)
            << "the failed attempt is followed by another";
        EXPECT_FALSE(client.IsConnected());
        // At least one and not an exact count, because attempts go on while the test is checking.
        EXPECT_GE(log.Count(Engine::LogLevel::Warning, "no Engine.IO open packet within 300 ms"),
                  1);
    }
}

TEST_F(SocketIoReconnectTest, ALimitOnAttemptsEndsTheRetriesWithOneMoreError) {
    ClientOptions options = Options(1);  // nothing listens on port 1
    // The limit counts retries, not the first attempt: 1 + 2 = 3 connection errors, then the final
    // "reconnection failed", which makes the four lines checked at the end.
    options.reconnectionAttempts = 2;
    options.reconnectionDelay = 1ms;
    options.reconnectionDelayMax = 1ms;
    SocketIoClient client(world, options);
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error reconnection failed") == 1; }))
        << callbacks.Text();
    // With delays of 1 ms a further attempt would fail and be logged well within these 200 ms.
    StepUntil([] { return false; }, 200ms);
    EXPECT_EQ(callbacks.Count("error cannot connect"), 3) << "the first attempt and two more\n"
                                                          << callbacks.Text();
    EXPECT_EQ(callbacks.lines.size(), 4u) << callbacks.Text();
}

// Ends the server refused or closed are final: no attempt follows. The delays are a
// millisecond, so a reconnection would come at once; a bounded run of frames shows none.
struct FinalEnd {
    const char* name;
    std::vector<std::string> peerArguments;
    const char* command;  // sent once connected; none for a refusal at the CONNECT
    // The complete list of callback lines, in order; one line more or less fails the case.
    std::vector<std::string> expected;
};

// Each case runs to its final end, waits to see that nothing follows, then calls Open to show that
// the client stopped for good only until it is asked again.
TEST_F(SocketIoReconnectTest, ARefusedNamespaceOrAServerDisconnectIsNotRetried) {
    const FinalEnd cases[] = {
        {"refused", {"--refuse", "not today"}, nullptr, {"error not today"}},
        {"server disconnect", {}, "disconnect", {"connect", "disconnect io server disconnect"}},
    };
    for (const FinalEnd& c : cases) {
        SCOPED_TRACE(c.name);
        SocketIoPeer peer("socketio-peer.js", c.peerArguments);
        ClientOptions options = Options(peer.Port());
        options.reconnectionDelay = 1ms;
        options.reconnectionDelayMax = 1ms;
        SocketIoClient client(world, options);
        CallbackLog callbacks;
        callbacks.Attach(client);
        // An error here must carry the server's own refusal packet, which tells it apart from a
        // failed connection. In the disconnect case this callback is not expected to run.
        client.On(ClientEventKind::Error, [](const SocketPacket* packet, const auto&) {
            EXPECT_TRUE(packet && packet->type == SocketPacket::CONNECT_ERROR);
        });
        client.Open();
        // A refused client never becomes connected, so waiting for that would fail; the refusal
        // case goes straight to the comparison of lines.
        if (c.command) {
            ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
            peer.Command({{"cmd", c.command}});
        }
        // At least, not exactly: a surplus line should end the wait and then fail the comparison
        // below, not run into the time limit.
        ASSERT_TRUE(StepUntil([&] { return callbacks.lines.size() >= c.expected.size(); }))
            << callbacks.Text();
        StepUntil([] { return false; }, 300ms);
        EXPECT_EQ(callbacks.lines, c.expected) << callbacks.Text();
        // The peer records each TCP connection, so even an attempt that broke off before its
        // handshake would be counted.
        EXPECT_EQ(peer.Matching(SocketIoPeer::OfType("tcp")).size(), 1u) << "no second attempt";
        EXPECT_FALSE(client.IsConnected());

        // Open starts again.
        client.Open();
        // The total is now two: the one attempt from before and the one this Open made.
        ASSERT_EQ(peer.WaitForCount(SocketIoPeer::OfType("tcp"), 2).size(), 2u);
    }
}

}  // namespace
}  // namespace SocketIo::Testing
