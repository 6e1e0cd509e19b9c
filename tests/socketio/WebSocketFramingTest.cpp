// The client's WebSocket framing without a network: the writer's headers and masking, the
// reader's joining of fragments, control frames between them, its faults and their close
// codes, and the syntax check of emitted arguments against the JSON library's parser.
#include "server/socketio/JsonSyntax.h"
#include "server/socketio/WebSocketFrameReader.h"
#include "server/socketio/WebSocketFrameWriter.h"
#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace SocketIo {
namespace {

using Kind = WebSocketFrameReader::Kind;
using Writer = WebSocketFrameWriter;

// A frame as a server sends it: unmasked.
std::string ServerFrame(bool fin, unsigned opcode, const std::string& payload) {
    std::string frame;
    // FIN is the top bit and the opcode sits in the low four: a whole text frame starts with 0x81,
    // an unfinished ping with 0x09.
    frame.push_back(static_cast<char>((fin ? 0x80 : 0) | opcode));
    const std::uint64_t size = payload.size();
    // Lengths up to 125 fit the second byte itself; 126 and 127 are markers for the longer forms.
    // Its top bit, the mask flag, stays clear here.
    if (size < 126) {
        frame.push_back(static_cast<char>(size));
    } else if (size <= 0xFFFF) {
        // Marker for a 16-bit length, high byte first: a payload of 300 bytes gives 126, 1, 44.
        frame.push_back(126);
        frame.push_back(static_cast<char>(size >> 8));
        frame.push_back(static_cast<char>(size & 0xFF));
    } else {
        // Marker for a 64-bit length, again high byte first: 65536 becomes 00 00 00 00 00 01 00
        // 00.
        frame.push_back(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<char>((size >> shift) & 0xFF));
    }
    return frame + payload;
}

// Everything `bytes` gives, fed `step` bytes at a time (0: all at once), as the transport's
// buffer would; stops after a fault.
std::vector<WebSocketFrameReader::Item> ReadAll(const std::string& bytes, std::size_t max,
                                                std::size_t step = 0) {
    // One reader serves the whole input, because it has to remember an unfinished message from one
    // Next call to the next.
    WebSocketFrameReader reader(max);
    std::vector<WebSocketFrameReader::Item> items;
    std::string buffer;
    std::size_t fed = 0;
    for (;;) {
        std::size_t consumed = 0;
        WebSocketFrameReader::Item item = reader.Next(buffer, consumed);
        // Drops what the reader used before looking at the kind, since it may have consumed bytes
        // even when it asks for more.
        buffer.erase(0, consumed);
        if (item.kind == Kind::NeedMore) {
            // Needing more with nothing left to feed is the normal end. A frame cut short
            // therefore adds no item and raises no error here.
            if (fed == bytes.size()) return items;
            // The last portion may be smaller: with a step of 7 and 3 bytes left, 3 are taken.
            const std::size_t take =
                step == 0 ? bytes.size() - fed : std::min(step, bytes.size() - fed);
            buffer.append(bytes, fed, take);
            fed += take;
            continue;
        }
        items.push_back(item);
        if (item.kind == Kind::Fault) return items;
    }
}

TEST(WebSocketFramingTest, HeadersCarryTheLengthInTheSmallestFormAndTheMaskRoundTrips) {
    struct Case {
        std::size_t size;
        std::size_t header;  // with the 4 bytes of the key
        unsigned lengthByte;
    };
    // The sizes sit on both sides of each change of form. The header is 2 bytes plus the 4 of the
    // key, with 2 more for a 16-bit length or 8 more for a 64-bit one, hence 6, 8 and 14.
    const Case cases[] = {
        {0, 6, 0}, {125, 6, 125}, {126, 8, 126}, {65535, 8, 126}, {65536, 14, 127}};
    ::Testing::TestSeed seed;
    std::mt19937_64 random(seed.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string payload(c.size, '\0');
        for (char& byte : payload) byte = static_cast<char>(random());
        // This one byte shifts every offset below by one: the frame starts at index 1 and its
        // payload at 1 + header.
        std::string frame = "x";  // appends after what the buffer holds
        Writer::AppendMasked(Writer::TEXT, payload, 0x11223344u, frame);
        ASSERT_EQ(frame.size(), 1 + c.header + c.size);
        EXPECT_EQ(static_cast<unsigned char>(frame[1]), 0x81u) << "FIN and text";
        // The high bit says that the payload is masked, which a client must do; for 126 the byte
        // is 0xFE.
        EXPECT_EQ(static_cast<unsigned char>(frame[2]), 0x80u | c.lengthByte);
        std::uint64_t length = c.lengthByte;
        if (c.lengthByte >= 126) {
            length = 0;
            // The length bytes lie between the two fixed bytes and the key: indexes 3 and 4 for a
            // header of 8, and 3 to 10 for a header of 14.
            for (std::size_t i = 3; i < c.header - 3; ++i)
                length = (length << 8) | static_cast<unsigned char>(frame[i]);
        }
        EXPECT_EQ(length, c.size);
        // The key is the last 4 bytes of the header, most significant byte first.
        EXPECT_EQ(frame.substr(c.header - 3, 4), "\x11\x22\x33\x44");
        std::string body = frame.substr(1 + c.header);
        // An empty payload has nothing to change, so masking cannot make it differ.
        if (c.size >= 8) {
            EXPECT_NE(body, payload) << "masked";
        }
        // Masking is an exclusive or, so applying the same key again restores the payload.
        Writer::Mask(body.data(), body.size(), 0x11223344u);
        EXPECT_EQ(body, payload);
    }
    // Byte by byte against the definition, at every alignment of a short tail.
    for (std::size_t size = 0; size < 20; ++size) {
        std::string bytes(size, 'a');
        Writer::Mask(bytes.data(), size, 0xA1B2C3D4u);
        const unsigned char key[4] = {0xA1, 0xB2, 0xC3, 0xD4};
        // Byte i uses key byte i % 4. For example, byte 5 takes 0xB2, and 'a' (0x61) becomes 0xD3.
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(static_cast<unsigned char>(bytes[i]),
                      static_cast<unsigned char>('a' ^ key[i % 4]))
                << "byte " << i << " of " << size;
    }
}

TEST(WebSocketFramingTest, TheWriterUsesANewKeyPerFrameAndFramesFollowEachOther) {
    Writer writer(42);
    std::string batch;
    writer.Append(Writer::TEXT, "40", batch);
    writer.Append(Writer::TEXT, "42[\"a\"]", batch);
    writer.AppendClose(1000, batch);
    // Each frame has a 6-byte header, followed by payloads of 2, 7 and 2 bytes. The frames thus
    // start at 0, 8 and 21, which the offsets below rely on.
    ASSERT_EQ(batch.size(), 6u + 2 + 6 + 7 + 6 + 2);
    // The key follows the first two bytes of a frame, so the keys of the first two frames are at 2
    // and 10.
    EXPECT_NE(batch.substr(2, 4), batch.substr(10, 4)) << "two frames, one key";
    EXPECT_EQ(static_cast<unsigned char>(batch[21]), 0x88u) << "the close frame last";
    // The close frame's key is at 23 to 26 and its code at 27. The key is put together high byte
    // first, the order in which it was written, to unmask the code.
    std::string code = batch.substr(27, 2);
    Writer::Mask(code.data(), 2,
                 static_cast<std::uint32_t>((static_cast<unsigned char>(batch[23]) << 24) |
                                            (static_cast<unsigned char>(batch[24]) << 16) |
                                            (static_cast<unsigned char>(batch[25]) << 8) |
                                            static_cast<unsigned char>(batch[26])));
    // 0x03E8 is 1000, in network byte order.
    EXPECT_EQ(code, "\x03\xe8");
}

TEST(WebSocketFramingTest, FragmentsAreJoinedAndControlFramesBetweenThemComeOutAtOnce) {
    // Longer than 65535, so its frame needs the 64-bit length, yet below the limit of 100000 given
    // to the reader.
    const std::string big(70000, 'b');
    // The text 42["a",1] comes in three fragments with a ping after the first and a pong after the
    // second. The close payload starts with 0x0FA0, which is 4000, and the rest is the reason.
    const std::string bytes = ServerFrame(true, 0x1, "") + ServerFrame(true, 0x1, "40{}") +
                              ServerFrame(false, 0x1, "42[\"a") + ServerFrame(true, 0x9, "p1") +
                              ServerFrame(false, 0x0, "\",") + ServerFrame(true, 0xA, "") +
                              ServerFrame(true, 0x0, "1]") + ServerFrame(true, 0x2, big) +
                              ServerFrame(true, 0x8, std::string("\x0f\xa0") + "bye");
    struct Expected {
        Kind kind;
        std::string payload;
    };
    // The ping and pong stand before the joined text, because that message is complete only with
    // its third fragment.
    const std::vector<Expected> expected = {
        {Kind::Text, ""},    {Kind::Text, "40{}"},        {Kind::Ping, "p1"},
        {Kind::Pong, ""},    {Kind::Text, "42[\"a\",1]"}, {Kind::Binary, big},
        {Kind::Close, "bye"}};
    // Single bytes cut every header, length and payload, and steps of 7 cut at shifting places.
    // The items have to be the same however the bytes arrive.
    for (const std::size_t step : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE("fed " + std::to_string(step) + " bytes at a time");
        const auto items = ReadAll(bytes, 100000, step);
        // Has to stop the test on a mismatch, because the loop indexes expected by the position in
        // items.
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].kind, expected[i].kind) << "item " << i;
            EXPECT_EQ(items[i].payload, expected[i].payload) << "item " << i;
        }
        EXPECT_EQ(items.back().code, 4000);
    }
    // A close frame may have no payload at all; the reader reports that with a constant of its own
    // in place of a received code.
    const auto noCode = ReadAll(ServerFrame(true, 0x8, ""), 100);
    ASSERT_EQ(noCode.size(), 1u);
    EXPECT_EQ(noCode[0].code, WebSocketFrameReader::NO_CODE);
}

TEST(WebSocketFramingTest, ProtocolFaultsEndTheReadingWithTheirCloseCode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint16_t code;
        const char* error;
    };
    std::string masked = ServerFrame(true, 0x1, "abcd");
    // Sets the mask flag, which a server's frame must not carry.
    masked[1] = static_cast<char>(masked[1] | 0x80);
    std::string reserved = ServerFrame(true, 0x1, "a");
    // 0x40 is the reserved bit just below FIN.
    reserved[0] = static_cast<char>(reserved[0] | 0x40);
    // Keeps the 10 header bytes of a 64-bit-length frame. Index 2 is the highest length byte, so
    // 0x80 there sets the top bit. The fault has to be the protocol error 1002, not 1009 for a
    // message that is too big.
    std::string hugeLength = ServerFrame(true, 0x2, std::string(65536, 'x')).substr(0, 10);
    hugeLength[2] = static_cast<char>(0x80);
    // Each row gives the bytes, the close code and a part of the error text. The fragmented size
    // case adds 60 and 41 to 101, one over the limit of 100, though neither frame exceeds it
    // alone. In the last row 0xC3 opens a two-byte character that the following "x" cannot finish.
    const Case cases[] = {
        {"masked", masked, 1002, "masked"},
        {"reserved bits", reserved, 1002, "reserved bits"},
        {"opcode 3", ServerFrame(true, 0x3, ""), 1002, "unknown opcode 3"},
        {"opcode 11", ServerFrame(true, 0xB, ""), 1002, "unknown opcode 11"},
        {"continuation first", ServerFrame(true, 0x0, "x"), 1002, "outside a message"},
        {"message inside a message", ServerFrame(false, 0x1, "x") + ServerFrame(true, 0x1, "y"),
         1002, "inside a fragmented one"},
        {"fragmented ping", ServerFrame(false, 0x9, ""), 1002, "fragmented control"},
        {"long ping", ServerFrame(true, 0x9, std::string(126, 'p')), 1002, "more than 125"},
        {"one-byte close", ServerFrame(true, 0x8, "x"), 1002, "one byte"},
        {"close code 1005", ServerFrame(true, 0x8, "\x03\xed"), 1002, "the code 1005"},
        {"close reason not UTF-8", ServerFrame(true, 0x8, "\x03\xe8\xff"), 1007, "not UTF-8"},
        {"length's top bit", hugeLength, 1002, "highest bit"},
        {"over the limit in one frame", ServerFrame(true, 0x1, std::string(101, 'x')), 1009,
         "over the size limit"},
        {"over the limit in fragments",
         ServerFrame(false, 0x1, std::string(60, 'x')) +
             ServerFrame(true, 0x0, std::string(41, 'x')),
         1009, "over the size limit"},
        {"text not UTF-8", ServerFrame(true, 0x1, "42[\"\xff\"]"), 1007, "not UTF-8"},
        {"UTF-8 cut between fragments",
         ServerFrame(false, 0x1, "\xc3") + ServerFrame(true, 0x0, "x"), 1007, "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good message first: a fault ends only what follows.
        const auto items =
            ReadAll(ServerFrame(true, 0x1, "2") + c.bytes + ServerFrame(true, 0x1, "after"), 100);
        // One item for the good message and one for the fault. Fragments taken before the fault
        // give no item of their own.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].payload, "2");
        EXPECT_EQ(items[1].kind, Kind::Fault);
        EXPECT_EQ(items[1].code, c.code);
        EXPECT_NE(items[1].error.find(c.error), std::string::npos)
            << "expected '" << c.error << "' in '" << items[1].error << "'";
    }
    // Exactly the limit is taken, in one frame and in fragments; a header over it fails
    // before its payload has arrived.
    EXPECT_EQ(ReadAll(ServerFrame(true, 0x1, std::string(100, 'x')), 100).at(0).kind, Kind::Text);
    // 60 and 40 bytes make exactly 100, so the limit applies to the joined message and is
    // inclusive.
    EXPECT_EQ(ReadAll(ServerFrame(false, 0x1, std::string(60, 'x')) +
                          ServerFrame(true, 0x0, std::string(40, 'x')),
                      100)
                  .at(0)
                  .kind,
              Kind::Text);
    // Only the 10 header bytes are fed, so the announced length alone has to cause the fault; a
    // reader that waited for the payload would give no item, and at(0) would throw.
    EXPECT_EQ(
        ReadAll(ServerFrame(true, 0x2, std::string(70000, 'x')).substr(0, 10), 100).at(0).kind,
        Kind::Fault);
}

TEST(WebSocketFramingTest, TheArgumentCheckTakesWhatTheJsonParserTakes) {
    // The list has no expected results: the JSON library decides for each text. A new case
    // therefore needs only its text, valid or not.
    const char* texts[] = {
        "[]",
        " [ ] ",
        "[1,\"x\",{\"k\":[2]}]",
        "[-0.5e+3,1E2,0,true,false,null]",
        "[\"\\u00e9\\ud83d\\ude00\\n\\\"\\\\\\/\"]",
        "[\"h\xc3\xa9\"]",
        "[[[[{}]]]]",
        "[{\"a\":{\"b\":[]},\"c\":\"d\"}]",
        "",
        "[",
        "]",
        "[1,]",
        "[,1]",
        "[1][2]",
        "[1]]",
        "{}",
        "1",
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[1e]",
        "[tru]",
        "[nulls]",
        "[\"a]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"\\ud800\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800\\u0041\"]",
        "[\"\t\"]",
        "[\"\xff\"]",
        "[\"\xc0\xaf\"]",
        "[{\"a\"}]",
        "[{\"a\":}]",
        "[{1:2}]",
        "[{\"a\":1,}]",
        "[1 2]",
        "[\"a\" \"b\"]",
        "[1]x",
        "[1e400]",
        "[-1e308]",
        "[1e-400]",
        "[1.5E+308]",
        "[1]\n",
        "\t[1]\r\n",
    };
    for (const char* text : texts) {
        const bool parses = nlohmann::json::accept(text);
        EXPECT_EQ(JsonSyntax::IsValue(text), parses) << text;
        // The parse call throws on invalid text, so it runs only after accept has agreed. Texts
        // such as {} and 1 are values but not arrays, which separates the two checks.
        EXPECT_EQ(JsonSyntax::IsArray(text), parses && nlohmann::json::parse(text).is_array())
            << text;
    }
    // The length of 7 is given because construction from a plain literal would end at the NUL and
    // leave just [1].
    EXPECT_FALSE(JsonSyntax::IsArray(std::string("[1]\0[2]", 7))) << "the parser stops at a NUL";
    // A number of 400 digits is beyond the range of a double, so both sides are compared instead
    // of assuming an answer.
    const std::string hundreds = "[" + std::string(400, '9') + "]";
    EXPECT_EQ(JsonSyntax::IsArray(hundreds), nlohmann::json::accept(hundreds));
    // 100000 nested arrays: a check that called itself for each bracket could run out of stack
    // here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(JsonSyntax::IsArray(deep));
    // One closing bracket too many has to be noticed even after that depth.
    EXPECT_FALSE(JsonSyntax::IsArray(deep + "]"));
}

}  // namespace
}  // namespace SocketIo
