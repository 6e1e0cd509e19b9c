// The wire forms without a network: Engine.IO framing, the open packet, Socket.IO packets,
// event decoding with the JSON codec (UTF-8, depth and number checks before the parser),
// event encoding, and the URL's handshake target and log form.
#include "server/socketio/JsonPacketCodec.h"
#include "server/socketio/PacketFormat.h"
#include "server/socketio/ServerUrl.h"
#include "server/socketio/SocketPacket.h"

#include <gtest/gtest.h>

namespace SocketIo {
namespace {

using Json = nlohmann::json;

// Feeds hand-written frames and addresses to the wire format functions and compares the parts, or
// the fault text, that come back. Decode takes a frame through the layers in turn: in 42["a"], the
// 4 marks an Engine.IO message, the 2 a Socket.IO event, and the rest goes to the event decoder. A
// failed parse gives an empty result and puts its reason in `error`, so the tables look for a part
// of that text.
struct Malformed {
    const char* name;
    std::string frame;
    const char* error;  // a part of the fault's text
};

// Runs a frame through the decoding steps the network thread takes; the first fault's text,
// or "" when it decoded to an event.
std::string Decode(const std::string& frame) {
    std::string error;
    const auto engine = PacketFormat::ParseEngine(frame, error);
    if (!engine) return error;
    if (engine->type == PacketFormat::EngineType::Open)
        return PacketFormat::ParseOpen(engine->data, error) ? "" : error;
    if (engine->type != PacketFormat::EngineType::Message) return "not a message";
    const auto message = PacketFormat::ParseSocket(engine->data, error);
    if (!message) return error;
    if (message->type != SocketPacket::EVENT) return "not an event";
    return PacketFormat::DecodeEvent(message->data, JsonPacketCodec(), error) ? "" : error;
}

TEST(PacketFormatTest, MalformedPacketsAreNamedNotThrown) {
    // Several cases sit just past a limit. The deep one has 65 arrays inside the outer one, 66
    // levels against 64 allowed, and the long ack id has 19 digits against 18. The NUL case passes
    // its length of 9, since a plain C string would end at the NUL and leave a valid frame.
    const Malformed cases[] = {
        {"empty frame", "", "empty frame"},
        {"unknown Engine.IO type", "7x", "unknown Engine.IO packet type '7'"},
        {"empty Socket.IO packet", "4", "empty Socket.IO packet"},
        {"unknown Socket.IO type", "4x[]", "unknown Socket.IO packet type 'x'"},
        {"binary event", "451-[\"a\",{}]", "binary"},
        {"not JSON", "42[\"a\",", "not valid JSON"},
        {"not an array", "42{\"a\":1}", "expected a JSON array, got object"},
        {"empty array", "42[]", "not its name"},
        {"name not a string", "42[7,\"a\"]", "not its name"},
        {"bad UTF-8", "42[\"a\",\"\xff\"]", "not valid UTF-8"},
        {"overlong UTF-8", "42[\"\xc0\xaf\"]", "not valid UTF-8"},
        {"lone surrogate escape", "42[\"a\",\"\\udc00\"]", "not valid JSON"},
        {"deep nesting", "42[\"a\"," + std::string(65, '[') + std::string(65, ']') + "]",
         "nested deeper than 64"},
        {"very deep nesting", "42[" + std::string(1000000, '['), "nested deeper than 64"},
        {"huge number", "42[\"a\",1e400]", "not valid JSON"},
        {"NUL byte", std::string("42[\"a\"]\0[", 9), "NUL byte"},
        {"huge integer", "42[\"a\"," + std::string(400, '9') + "]", "not valid JSON"},
        {"ack id too long", "421234567890123456789[\"a\"]", "more than 18 digits"},
        {"open not JSON", "0{", "not read"},
        {"open without timing", "0{\"sid\":\"s\"}", "without a sid"},
        {"open with zero interval", "0{\"sid\":\"s\",\"pingInterval\":0,\"pingTimeout\":1}",
         "without a sid"},
        {"open with bad maxPayload",
         "0{\"sid\":\"s\",\"pingInterval\":1,\"pingTimeout\":1,\"maxPayload\":-1}", "maxPayload"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = Decode(c.frame);
        // A frame that decodes gives "", which contains none of the expected texts, so wrongly
        // accepted input fails here too.
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "expected a fault naming '" << c.error << "', got '" << error << "'";
    }
}

TEST(PacketFormatTest, GoodPacketsDecodeWithTheirParts) {
    std::string error;
    const auto open = PacketFormat::ParseOpen(
        R"({"sid":"abc","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":5000})",
        error);
    ASSERT_TRUE(open) << error;
    EXPECT_EQ(open->sid, "abc");
    EXPECT_EQ(open->pingInterval.count(), 300);
    EXPECT_EQ(open->pingTimeout.count(), 200);
    EXPECT_EQ(open->maxPayload, 5000u);

    // The Engine.IO digit is already gone at this layer. What is left splits into type 2, the
    // namespace up to the comma, the ack id 17, and the data from the bracket on.
    const auto withId = PacketFormat::ParseSocket("2/chat,17[\"m\",1]", error);
    ASSERT_TRUE(withId) << error;
    EXPECT_EQ(withId->type, SocketPacket::EVENT);
    EXPECT_EQ(withId->nsp, "/chat");
    EXPECT_EQ(withId->id, 17);
    EXPECT_EQ(withId->data, "[\"m\",1]");

    const auto event =
        PacketFormat::DecodeEvent(R"(["m",1,"two",{"x":[null,true]}])", JsonPacketCodec(), error);
    ASSERT_TRUE(event) << error;
    EXPECT_EQ(event->name, "m");
    // The first element became the name, so only the other three count as arguments.
    EXPECT_EQ(Json(event->args), Json::parse(R"([1,"two",{"x":[null,true]}])"));

    const auto connect = PacketFormat::ParseSocket("0{\"sid\":\"x\"}", error);
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->type, SocketPacket::CONNECT);
    // A packet that names no namespace belongs to "/".
    EXPECT_EQ(connect->nsp, "/");
    EXPECT_EQ(PacketFormat::ConnectErrorMessage(R"({"message":"no","data":{}})"), "no");
    // Broken JSON, a value that is no object, an empty message and text holding a NUL each give
    // the fallback text instead of an empty reason.
    for (const std::string& data : {std::string("{"), std::string("\"\""),
                                    std::string("{\"message\":\"\"}"), std::string("\"\"\0x", 4)})
        EXPECT_NE(PacketFormat::ConnectErrorMessage(data).find("no readable reason"),
                  std::string::npos)
            << data;
}

TEST(PacketFormatTest, EventsEncodeAsNameThenArguments) {
    struct Case {
        std::string name, arguments, frame;
    };
    // Arguments come as the text of a JSON array. An empty one, even with blanks inside, must not
    // leave a comma after the name.
    const Case cases[] = {
        {"a", "[]", R"(42["a"])"},
        {"a", " [ ] ", R"(42["a"])"},
        {"a", R"([1,"x",{"k":[2]}])", R"(42["a",1,"x",{"k":[2]}])"},
        {"quote\"d", "[1]", R"(42["quote\"d",1])"},
    };
    for (const Case& c : cases) {
        std::string error;
        // On failure the fault text takes the frame's place, so a mismatch prints the reason.
        EXPECT_EQ(PacketFormat::EncodeEvent(c.name, c.arguments, error).value_or(error), c.frame);
    }
    // The last two begin with a complete array, so text after it has to be refused, not ignored.
    for (const char* bad : {"", "{}", "[1,", "1", "[1]]", "[1][2]"}) {
        std::string error;
        EXPECT_FALSE(PacketFormat::EncodeEvent("a", bad, error)) << bad;
        EXPECT_NE(error.find("not a JSON array"), std::string::npos) << error;
    }
}

TEST(ServerUrlTest, TheHandshakeTargetAndTheLogForm) {
    std::string error;
    const auto url = ServerUrl::Parse("https://Game.Example:8443/socket.io/?v=2#x", error);
    ASSERT_TRUE(url) << error;
    EXPECT_TRUE(url->IsTls());
    EXPECT_EQ(url->GetHost(), "Game.Example");
    EXPECT_EQ(url->GetPort(), 8443);
    EXPECT_EQ(url->HostHeader(), "Game.Example:8443");
    // The two protocol fields come first, then the URL's own query, then the given parameters
    // sorted by key, with "k y" before "session". Escaping works byte by byte, so é becomes
    // %C3%A9, and the fragment is left out.
    EXPECT_EQ(url->HandshakeTarget({{"session", "/"}, {"k y", "a&b=c\xc3\xa9"}}),
              "/socket.io/?EIO=4&transport=websocket&v=2&k%20y=a%26b%3Dc%C3%A9&session=%2F");
    const auto plain = ServerUrl::Parse("ws://[::1]/", error);
    ASSERT_TRUE(plain) << error;
    // No port was given, so ws falls back to 80, and the Host header leaves a default port out.
    EXPECT_EQ(plain->GetPort(), 80);
    EXPECT_EQ(plain->HostHeader(), "[::1]");
    // The log form drops the user and password and replaces the query, so neither credentials nor
    // a token reach the log.
    EXPECT_EQ(ServerUrl::ForLog("https://user:pw@h:1/socket.io/?token=s3cret"),
              "https://h:1/socket.io/?...");
    // Ports 0 and 99999 lie outside 1 to 65535, and the last address has no host.
    for (const char* bad : {"ftp://h/", "http://user@h/", "http://h:0/", "http://h:99999/",
                            "http://h o/", "http:///x"}) {
        EXPECT_FALSE(ServerUrl::Parse(bad, error)) << bad;
    }
}

}  // namespace
}  // namespace SocketIo
