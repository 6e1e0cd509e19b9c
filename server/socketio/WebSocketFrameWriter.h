// The client's side of WebSocket framing (RFC 6455): whole messages as single frames, masked
// as a client must, appended to a buffer, so that many frames go out in one write. Masking
// keys come from a fast generator seeded from the system's random source. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace SocketIo {

class WebSocketFrameWriter {
public:
    enum Opcode : std::uint8_t { TEXT = 0x1, BINARY = 0x2, CLOSE = 0x8, PING = 0x9, PONG = 0xA };

    // The longest header: 2 bytes, 8 of extended length, 4 of masking key.
    static constexpr std::size_t MAX_HEADER_BYTES = 14;

    // Keys from a generator seeded from the system's random source.
    WebSocketFrameWriter();
    // Keys from a generator seeded with `seed` (tests).
    explicit WebSocketFrameWriter(std::uint64_t seed);

    // One final frame of `opcode` with `payload`, masked with the next key, appended to `out`.
    // Control frames (close, ping, pong) carry at most 125 bytes: the caller keeps to it.
    void Append(Opcode opcode, std::string_view payload, std::string& out);
    // A close frame with `code` (no reason text).
    void AppendClose(std::uint16_t code, std::string& out);

    // The frame for the key `maskKey` (its bytes in network order): the form a test checks.
    static void AppendMasked(Opcode opcode, std::string_view payload, std::uint32_t maskKey,
                             std::string& out);
    // XORs `bytes` with the key repeated from its first byte: masking and unmasking alike.
    static void Mask(char* bytes, std::size_t size, std::uint32_t maskKey);

private:
    std::uint32_t NextKey();

    std::uint64_t state;
};

}  // namespace SocketIo
