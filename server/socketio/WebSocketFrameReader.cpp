// Frame headers, fragment joining and the checks a client makes of a server's frames.
#include "server/socketio/WebSocketFrameReader.h"

#include "server/socketio/WebSocketFrameWriter.h"

#include "engine/Utf8.h"

#include <fmt/format.h>

namespace SocketIo {
namespace {

// RFC 6455 limit for close, ping and pong payloads. 125 is also the largest value the 7-bit length
// field can state directly, since 126 and 127 announce an extended length.
constexpr std::size_t MAX_CONTROL_BYTES = 125;

// The codes a close frame may carry (RFC 6455 7.4): 1004-1006 and 1015 are never sent.
bool IsSendableCloseCode(std::uint16_t code) {
    // 1005 has to stay outside these ranges: Next uses it as NO_CODE, so an item with that code
    // can only mean a close frame that carried none.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

}  // namespace

WebSocketFrameReader::WebSocketFrameReader(std::size_t maxMessageBytes)
    : maxBytes(maxMessageBytes) {}

// Makes the fault permanent: `failed` and `fault` let Next give the same answer from then on. The
// half-joined message is freed at once, because no later call will finish it.
WebSocketFrameReader::Item WebSocketFrameReader::Fail(std::uint16_t code, std::string error) {
    failed = true;
    fault.kind = Kind::Fault;
    fault.code = code;
    fault.error = std::move(error);
    message.clear();
    message.shrink_to_fit();
    return fault;
}

// Parses one header per round from the unconsumed rest and adds a frame to `consumed` only once
// its whole payload is there. A frame cut short is left alone, so the caller must keep those bytes
// and pass them again with more behind them. Only a non-final fragment starts another round, which
// is why NeedMore can come with a non-zero `consumed`.
WebSocketFrameReader::Item WebSocketFrameReader::Next(std::string_view bytes,
                                                      std::size_t& consumed) {
    consumed = 0;
    if (failed) return fault;
    for (;;) {
        const std::string_view rest = bytes.substr(consumed);
        if (rest.size() < 2) return {};
        const auto first = static_cast<unsigned char>(rest[0]);
        const auto second = static_cast<unsigned char>(rest[1]);
        const bool fin = (first & 0x80) != 0;
        const unsigned opcode = first & 0x0F;
        if ((first & 0x70) != 0)
            return Fail(PROTOCOL_ERROR, "a frame with reserved bits set (no extension was agreed)");
        if ((second & 0x80) != 0) return Fail(PROTOCOL_ERROR, "a masked frame from the server");
        const bool control = (opcode & 0x8) != 0;
        if (opcode != 0x0 && opcode != WebSocketFrameWriter::TEXT &&
            opcode != WebSocketFrameWriter::BINARY && opcode != WebSocketFrameWriter::CLOSE &&
            opcode != WebSocketFrameWriter::PING && opcode != WebSocketFrameWriter::PONG)
            return Fail(PROTOCOL_ERROR, fmt::format("a frame of the unknown opcode {}", opcode));
        std::size_t header = 2;
        std::uint64_t length = second & 0x7F;
        // The marker 126 is followed by a two-byte length and 127 by an eight-byte one, both
        // big-endian: 0x7E 0x01 0x2C states 300 bytes behind a header of 4.
        if (length == 126) {
            if (rest.size() < 4) return {};
            length = (static_cast<std::uint64_t>(static_cast<unsigned char>(rest[2])) << 8) |
                     static_cast<unsigned char>(rest[3]);
            header = 4;
        } else if (length == 127) {
            if (rest.size() < 10) return {};
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | static_cast<unsigned char>(rest[i]);
            header = 10;
            if ((length >> 63) != 0)
                return Fail(PROTOCOL_ERROR, "a frame length with its highest bit set");
        }
        // These checks need only the header and run before the payload is waited for, so an
        // oversized frame is refused without being buffered.
        if (control) {
            if (!fin) return Fail(PROTOCOL_ERROR, "a fragmented control frame");
            if (length > MAX_CONTROL_BYTES)
                return Fail(PROTOCOL_ERROR, "a control frame of more than 125 bytes");
        } else if (opcode == 0x0 ? !inMessage : inMessage) {
            return Fail(PROTOCOL_ERROR, opcode == 0x0 ? "a continuation frame outside a message"
                                                      : "a new message inside a fragmented one");
        } else if (length > maxBytes - (opcode == 0x0 ? message.size() : 0)) {
            // With a limit of 1000 and 600 bytes already joined, a continuation of 400 passes and
            // one of 401 ends here. `message` never grows past `maxBytes`, so the subtraction in
            // the test cannot wrap.
            return Fail(TOO_BIG, "a message over the size limit");
        }
        if (rest.size() - header < length) return {};
        const std::string_view payload = rest.substr(header, static_cast<std::size_t>(length));
        consumed += header + payload.size();

        // Control frames may arrive between the fragments of a message, so this branch must leave
        // `message` and `inMessage` untouched.
        if (control) {
            Item item;
            item.payload = std::string(payload);
            if (opcode == WebSocketFrameWriter::PING) {
                item.kind = Kind::Ping;
            } else if (opcode == WebSocketFrameWriter::PONG) {
                item.kind = Kind::Pong;
            } else {
                item.kind = Kind::Close;
                item.code = NO_CODE;
                // A close payload is either empty or starts with a two-byte big-endian code: 0x03
                // 0xE8 is 1000, and the reason begins at byte 2.
                if (payload.size() == 1) return Fail(PROTOCOL_ERROR, "a close frame of one byte");
                if (payload.size() >= 2) {
                    item.code =
                        static_cast<std::uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                                   static_cast<unsigned char>(payload[1]));
                    if (!IsSendableCloseCode(item.code))
                        return Fail(PROTOCOL_ERROR,
                                    fmt::format("a close frame with the code {}", item.code));
                    item.payload = std::string(payload.substr(2));
                    if (!Engine::Utf8::IsValid(item.payload))
                        return Fail(NOT_UTF8, "a close reason that is not UTF-8");
                }
            }
            return item;
        }
        if (opcode != 0x0) {
            inMessage = true;
            // Continuation frames carry opcode 0, so the type is remembered from the first frame
            // until the last one arrives.
            messageText = opcode == WebSocketFrameWriter::TEXT;
            message.clear();
        }
        if (fin && message.empty()) {
            // A whole message in one frame (the usual case): no joining copy.
            message = std::string(payload);
        } else {
            message.append(payload);
        }
        if (!fin) continue;
        inMessage = false;
        Item item;
        item.kind = messageText ? Kind::Text : Kind::Binary;
        item.payload = std::move(message);
        message.clear();
        // Checked on the joined message only, as a fragment may end in the middle of a UTF-8
        // sequence.
        if (messageText && !Engine::Utf8::IsValid(item.payload))
            return Fail(NOT_UTF8, "a text frame that is not UTF-8 (a WebSocket protocol fault)");
        return item;
    }
}

}  // namespace SocketIo
