// Fuzzes the client's reading of a server's WebSocket bytes: the first input byte says how
// many bytes arrive at a time, the rest are the bytes. Nothing crashes; the same bytes give
// the same items whatever the pieces; no message is over the limit; every text message is
// UTF-8; every fault names itself and carries a close code the client may send.
#include "server/socketio/WebSocketFrameReader.h"
#include "tests/fuzz/FuzzSupport.h"

#include "engine/Utf8.h"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::string_view TARGET = "fuzz_websocket_frames";
constexpr std::size_t MAX_BYTES = 300;

using Reader = SocketIo::WebSocketFrameReader;

std::vector<Reader::Item> ReadAll(std::string_view bytes, std::size_t step) {
    Reader reader(MAX_BYTES);
    std::vector<Reader::Item> items;
    std::string buffer;
    std::size_t fed = 0;
    for (;;) {
        std::size_t consumed = 0;
        Reader::Item item = reader.Next(buffer, consumed);
        if (consumed > buffer.size()) Fuzz::Fault(TARGET, "consumed more than it was given");
        buffer.erase(0, consumed);
        if (item.kind == Reader::Kind::NeedMore) {
            if (fed == bytes.size()) return items;
            const std::size_t take = std::min(step, bytes.size() - fed);
            buffer.append(bytes.substr(fed, take));
            fed += take;
            continue;
        }
        items.push_back(std::move(item));
        if (items.back().kind == Reader::Kind::Fault) return items;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    if (size == 0) return 0;
    const std::size_t step = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<Reader::Item> whole = ReadAll(bytes, bytes.size() + 1);
    const std::vector<Reader::Item> pieces = ReadAll(bytes, step);
    if (whole.size() != pieces.size())
        Fuzz::Fault(TARGET, fmt::format("{} items at once, {} in pieces of {}", whole.size(),
                                        pieces.size(), step));
    for (std::size_t i = 0; i < whole.size() && i < pieces.size(); ++i) {
        const Reader::Item& item = whole[i];
        if (item.kind != pieces[i].kind || item.payload != pieces[i].payload ||
            item.code != pieces[i].code)
            Fuzz::Fault(TARGET, fmt::format("item {} differs in pieces of {}", i, step));
        if (item.payload.size() > MAX_BYTES)
            Fuzz::Fault(TARGET, fmt::format("a payload of {} bytes", item.payload.size()));
        if (item.kind == Reader::Kind::Text && !Engine::Utf8::IsValid(item.payload))
            Fuzz::Fault(TARGET, "a text message that is not UTF-8");
        if (item.kind == Reader::Kind::Fault &&
            (item.error.empty() || (item.code != Reader::PROTOCOL_ERROR &&
                                    item.code != Reader::NOT_UTF8 && item.code != Reader::TOO_BIG)))
            Fuzz::Fault(TARGET, fmt::format("a fault with the code {} and the text '{}'", item.code,
                                            item.error));
    }
    return 0;
}
