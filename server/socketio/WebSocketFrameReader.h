// The client's reading side of WebSocket framing (RFC 6455): takes the server's bytes as
// they arrive and gives whole messages (fragments joined, text checked as UTF-8) and control
// frames, or the protocol fault that ends the connection with the close code to send. Bytes
// from a server are never masked and no extension is negotiated. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace SocketIo {

class WebSocketFrameReader {
public:
    enum class Kind { NeedMore, Text, Binary, Ping, Pong, Close, Fault };

    // Close codes this reader sends or reports.
    static constexpr std::uint16_t NORMAL = 1000;
    static constexpr std::uint16_t PROTOCOL_ERROR = 1002;
    static constexpr std::uint16_t NO_CODE = 1005;  // a close frame without a code
    static constexpr std::uint16_t NOT_UTF8 = 1007;
    static constexpr std::uint16_t TOO_BIG = 1009;

    struct Item {
        Kind kind = Kind::NeedMore;
        std::string payload;     // a message, a ping's or pong's data, a close frame's reason
        std::uint16_t code = 0;  // Close: the server's code (NO_CODE: none); Fault: the one to send
        std::string error;       // Fault: what is wrong, for a log line
    };

    // Messages (all their fragments together) of more than `maxMessageBytes` are a fault.
    explicit WebSocketFrameReader(std::size_t maxMessageBytes);

    // The next item at the front of `bytes`; `consumed` is how many of them it used up (also
    // for NeedMore: fragments taken into the message being joined). After a fault every call
    // answers the same fault.
    Item Next(std::string_view bytes, std::size_t& consumed);

private:
    Item Fail(std::uint16_t code, std::string error);

    const std::size_t maxBytes;
    bool inMessage = false;  // fragments of a message are being joined
    bool messageText = false;
    std::string message;
    bool failed = false;
    Item fault;
};

}  // namespace SocketIo
