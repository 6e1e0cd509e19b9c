// Frame headers and word-wise masking.
#include "server/socketio/WebSocketFrameWriter.h"

#include <openssl/rand.h>

#include <cstring>
#include <random>

namespace SocketIo {
namespace {

// If RAND_bytes reports failure, two draws from std::random_device form the upper and lower
// halves, so a seed is still obtained without OpenSSL's generator.
std::uint64_t SystemSeed() {
    std::uint64_t seed = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&seed), sizeof seed) != 1) {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    return seed;
}

}  // namespace

WebSocketFrameWriter::WebSocketFrameWriter() : WebSocketFrameWriter(SystemSeed()) {}

WebSocketFrameWriter::WebSocketFrameWriter(std::uint64_t seed) : state(seed) {}

// splitmix64: a full-period generator whose outputs pass the usual statistical tests; the
// key only has to be unpredictable to whoever writes the payload, not secret.
std::uint32_t WebSocketFrameWriter::NextKey() {
    // The odd step takes `state` through all 2^64 values before one repeats; the unsigned
    // wrap-around is intended.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    // The key is bits 16 to 47 of the mixed value.
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}

void WebSocketFrameWriter::Append(Opcode opcode, std::string_view payload, std::string& out) {
    AppendMasked(opcode, payload, NextKey(), out);
}

void WebSocketFrameWriter::AppendClose(std::uint16_t code, std::string& out) {
    // High byte first, as the protocol wants it: 1000 is 0x03E8 and becomes 0x03 0xE8.
    const char body[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    Append(CLOSE, std::string_view(body, 2), out);
}

void WebSocketFrameWriter::AppendMasked(Opcode opcode, std::string_view payload,
                                        std::uint32_t maskKey, std::string& out) {
    char header[MAX_HEADER_BYTES];
    std::size_t length = 0;
    header[length++] = static_cast<char>(0x80 | opcode);  // FIN: a whole message
    const std::uint64_t size = payload.size();
    // The shortest form that fits is chosen, with the mask bit 0x80 set in each. A size of 5 gives
    // 0x85, 300 gives 0xFE 0x01 0x2C, and 70000 gives 0xFF followed by eight big-endian bytes.
    if (size < 126) {
        header[length++] = static_cast<char>(0x80 | size);
    } else if (size <= 0xFFFF) {
        header[length++] = static_cast<char>(0x80 | 126);
        header[length++] = static_cast<char>(size >> 8);
        header[length++] = static_cast<char>(size & 0xFF);
    } else {
        header[length++] = static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            header[length++] = static_cast<char>((size >> shift) & 0xFF);
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        header[length++] = static_cast<char>((maskKey >> shift) & 0xFF);
    // `out` may already hold earlier frames, so everything below is relative to its old end. The
    // resize may move the buffer: `payload` must not point into `out`, and `body` is taken only
    // afterwards.
    const std::size_t start = out.size();
    out.resize(start + length + payload.size());
    std::memcpy(out.data() + start, header, length);
    char* body = out.data() + start + length;
    // An empty view may hold a null pointer, which memcpy does not accept even for zero bytes.
    if (!payload.empty()) std::memcpy(body, payload.data(), payload.size());
    Mask(body, payload.size(), maskKey);
}

void WebSocketFrameWriter::Mask(char* bytes, std::size_t size, std::uint32_t maskKey) {
    unsigned char key[4] = {
        static_cast<unsigned char>(maskKey >> 24), static_cast<unsigned char>(maskKey >> 16),
        static_cast<unsigned char>(maskKey >> 8), static_cast<unsigned char>(maskKey)};
    // Eight bytes at a time: the key's bytes repeated in memory order, whatever the
    // machine's byte order.
    std::uint64_t word;
    // memcpy in and out of the words also lifts any alignment demand on `bytes`, which starts
    // right behind a header of varying length.
    unsigned char pattern[8];
    for (int i = 0; i < 8; ++i) pattern[i] = key[i % 4];
    std::memcpy(&word, pattern, 8);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes + i, 8);
        chunk ^= word;
        std::memcpy(bytes + i, &chunk, 8);
    }
    // The word loop stops at a multiple of 8, so `i % 4` continues the key in step: of 11 bytes,
    // the last three take key[0], key[1] and key[2].
    for (; i < size; ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % 4]);
}

}  // namespace SocketIo
