// What the Socket.IO client does with what a server should never send: bad packets are
// logged and dropped while the connection carries on; a message over the size limit and a
// text frame that is not UTF-8 (a WebSocket protocol fault) end the connection, which comes
// back.
#include "tests/socketio/ClientFixture.h"

#include "server/socketio/JsonPacketCodec.h"

namespace SocketIo::Testing {
namespace {

class SocketIoFaultTest : public ClientFixture {};

// One bad packet: the peer command that sends it and a piece of text that only the matching reason
// should put in the log.
struct Garbage {
    const char* name;
    Json command;
    const char* logged;  // in the warning that drops it
};

TEST_F(SocketIoFaultTest, BadPacketsAreLoggedOnceEachAndDroppedAndTheConnectionCarriesOn) {
    // The 100,000 nested arrays are far past the limit of 64 named in the warning, and deep enough
    // to exhaust the stack of a parser that recurses without a bound.
    const std::string deep =
        "42[\"deep\"," + std::string(100000, '[') + std::string(100000, ']') + "]";
    // In the text frames the first digit is the Engine.IO type and the second, after a 4 for
    // message, the Socket.IO type: 42 is an event, 43 an acknowledgement, here with id 1, and 45 a
    // binary event, here with one attachment. 1e400 is valid JSON grammar but too large for a
    // double.
    const Garbage cases[] = {
        {"binary frame", {{"cmd", "rawBinary"}, {"hex", "0102ff"}}, "binary frame of 3 bytes"},
        {"not JSON", {{"cmd", "raw"}, {"text", "42[\"x\",nope"}}, "not valid JSON"},
        {"unknown Engine.IO type", {{"cmd", "raw"}, {"text", "9hello"}}, "unknown Engine.IO"},
        {"unknown Socket.IO type", {{"cmd", "raw"}, {"text", "47[\"x\"]"}}, "unknown Socket.IO"},
        {"binary event",
         {{"cmd", "raw"}, {"text", "451-[\"x\",{\"_placeholder\":true}]"}},
         "binary Socket.IO packet"},
        {"lone surrogate", {{"cmd", "raw"}, {"text", "42[\"x\",\"\\ud800\"]"}}, "not valid JSON"},
        {"deep nesting", {{"cmd", "raw"}, {"text", deep}}, "nested deeper than 64"},
        {"huge number", {{"cmd", "raw"}, {"text", "42[\"x\",1e400]"}}, "not valid JSON"},
        {"no name", {{"cmd", "raw"}, {"text", "42[1,2]"}}, "not its name"},
        {"not an array",
         {{"cmd", "raw"}, {"text", "42{\"a\":1}"}},
         "expected a JSON array, got object"},
        {"other namespace", {{"cmd", "raw"}, {"text", "42/admin,[\"x\"]"}}, "namespace"},
        {"pong", {{"cmd", "raw"}, {"text", "3"}}, "does not send to a client"},
        {"acknowledgement", {{"cmd", "raw"}, {"text", "431[]"}}, "acknowledgement"},
        {"empty frame", {{"cmd", "raw"}, {"text", ""}}, "empty frame"},
    };
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoClient client(world, Options(peer.Port()));
    CallbackLog callbacks;
    callbacks.Attach(client, {"x", "deep", "after"});
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
    // Counts the rounds. The good event follows the bad packet on the same connection, so when its
    // count reaches this number the bad packet has been handled and its log lines can be checked.
    int after = 0;
    for (const Garbage& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, warnings from earlier cases would add to the counts, and they must be
        // exactly one for each case.
        log.Clear();
        peer.Command(c.command);
        peer.Command({{"cmd", "emit"}, {"name", "after"}, {"args", {++after}}});
        ASSERT_TRUE(StepUntil([&] { return callbacks.Count("event after") == after; }))
            << callbacks.Text() << LogText();
        // One warning in total means a bad packet is not reported twice; the next two checks look
        // for its reason and for the note that the connection goes on.
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "SOCKET: "), 1) << LogText();
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, c.logged), 1) << LogText();
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "carries on"), 1) << LogText();
    }
    // Several of the bad packets carry the name x, and a callback is bound to it, so a packet let
    // through by mistake would be counted here.
    EXPECT_EQ(callbacks.Count("event x"), 0) << callbacks.Text();
    EXPECT_EQ(callbacks.Count("event deep"), 0) << callbacks.Text();
    EXPECT_EQ(callbacks.Count("disconnect"), 0) << callbacks.Text();
    // The peer's own count rules out a reconnection that the callbacks failed to report.
    EXPECT_EQ(peer.Matching(SocketIoPeer::OfType("connection")).size(), 1u);
}

// Faults that end the connection: the client reconnects and the new connection works.
struct Fatal {
    const char* name;
    Json command;
    // Text expected in at least one warning about the lost connection.
    const char* logged;
};

TEST_F(SocketIoFaultTest, AMessageOverTheLimitOrATextFrameThatIsNotUtf8EndsTheConnection) {
    const Fatal cases[] = {
        {"over the size limit",
         {{"cmd", "emit"}, {"name", "big"}, {"args", {std::string(5000, 'x')}}},
         "over the limit of 4000 bytes"},
        {"not UTF-8", {{"cmd", "rawText"}, {"hex", "34325b2278222c22ff225d"}}, "not UTF-8"},
    };
    for (const Fatal& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own peer and client, so the reconnect and disconnect counts start at
        // zero.
        SocketIoPeer peer("socketio-peer.js", {});
        ClientOptions options = Options(peer.Port());
        // The first case sends 5000 characters in one argument, which is over this limit before
        // the event name and brackets are added.
        options.maxIncomingBytes = 4000;
        SocketIoClient client(world, options);
        CallbackLog callbacks;
        callbacks.Attach(client, {"big", "after"});
        client.Open();
        ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
        log.Clear();
        peer.Command(c.command);
        // Waiting for the reconnect, not just the disconnect, means the client is usable again
        // when the checks run.
        ASSERT_TRUE(StepUntil([&] { return callbacks.Count("reconnect") == 1; }))
            << callbacks.Text() << LogText();
        EXPECT_EQ(callbacks.Count("event big"), 0);
        EXPECT_EQ(callbacks.Count("disconnect"), 1) << callbacks.Text();
        EXPECT_GE(log.Count(Engine::LogLevel::Warning, c.logged), 1) << LogText();
        // A small event on the new connection shows that the fault left nothing behind that would
        // block later messages.
        peer.Command({{"cmd", "emit"}, {"name", "after"}, {"args", {1}}});
        ASSERT_TRUE(StepUntil([&] { return callbacks.Count("event after") == 1; }))
            << callbacks.Text();
    }
}

}  // namespace
}  // namespace SocketIo::Testing
