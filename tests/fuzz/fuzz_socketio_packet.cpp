// Fuzzes the Socket.IO client's decoding of what a server sends, one WebSocket text frame
// per input: Engine.IO framing, the open packet, Socket.IO packets and event data through
// the JSON codec (UTF-8, nesting and number checks). Nothing ever throws or crashes; a
// refusal always names its fault; a decoded event encodes back to a frame that decodes to
// the same event; the writer's syntax check of emitted arguments agrees with the JSON
// parser on every input.
#include "server/socketio/JsonPacketCodec.h"
#include "server/socketio/JsonSyntax.h"
#include "server/socketio/PacketFormat.h"
#include "server/socketio/SocketPacket.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fmt/format.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::string_view TARGET = "fuzz_socketio_packet";

void Refused(bool decoded, const std::string& error, std::string_view what) {
    if (!decoded && error.empty())
        Fuzz::Fault(TARGET, fmt::format("{} refused without a reason", what));
}

void CheckEvent(std::string_view data) {
    const SocketIo::JsonPacketCodec codec;
    std::string error;
    const auto event = SocketIo::PacketFormat::DecodeEvent(data, codec, error);
    Refused(event.has_value(), error, "an event");
    if (!event) return;
    const std::string arguments = nlohmann::json(event->args).dump();
    const auto frame = SocketIo::PacketFormat::EncodeEvent(event->name, arguments, error);
    if (!frame) Fuzz::Fault(TARGET, fmt::format("a decoded event did not encode: {}", error));
    const auto again =
        SocketIo::PacketFormat::DecodeEvent(std::string_view(*frame).substr(2), codec, error);
    if (!again || again->name != event->name ||
        nlohmann::json(again->args) != nlohmann::json(event->args))
        Fuzz::Fault(TARGET, fmt::format("the event {} did not read back", *frame));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    const std::string frame(reinterpret_cast<const char*>(data), size);
    // The parser skips a byte order mark, and ends the text at a NUL byte between values;
    // the check takes neither (a NUL after the array must not go out with it).
    if (!frame.starts_with("\xEF\xBB\xBF")) {
        const std::string_view whole(frame);
        for (const std::string_view text : {whole, whole.substr(std::min<std::size_t>(size, 2))}) {
            const std::string_view beforeNul = text.substr(0, text.find('\0'));
            if (SocketIo::JsonSyntax::IsValue(beforeNul) != nlohmann::json::accept(text))
                Fuzz::Fault(TARGET,
                            fmt::format("the syntax check and the parser disagree on {}",
                                        nlohmann::json(std::string(text))
                                            .dump(-1, ' ', true,
                                                  nlohmann::json::error_handler_t::replace)));
            if (beforeNul.size() != text.size() && SocketIo::JsonSyntax::IsValue(text))
                Fuzz::Fault(TARGET, "the syntax check took a NUL byte");
        }
    }
    std::string error;
    const auto packet = SocketIo::PacketFormat::ParseEngine(frame, error);
    Refused(packet.has_value(), error, "a frame");
    if (!packet) return 0;
    using Type = SocketIo::PacketFormat::EngineType;
    if (packet->type == Type::Open) {
        const auto open = SocketIo::PacketFormat::ParseOpen(packet->data, error);
        Refused(open.has_value(), error, "an open packet");
        if (open && (open->pingInterval.count() <= 0 || open->pingTimeout.count() <= 0 ||
                     open->maxPayload == 0))
            Fuzz::Fault(TARGET, "an open packet with no timing was taken");
        return 0;
    }
    if (packet->type != Type::Message) return 0;
    const auto message = SocketIo::PacketFormat::ParseSocket(packet->data, error);
    Refused(message.has_value(), error, "a Socket.IO packet");
    if (!message) return 0;
    switch (message->type) {
        case SocketIo::SocketPacket::EVENT:
            CheckEvent(message->data);
            break;
        case SocketIo::SocketPacket::CONNECT_ERROR:
            if (SocketIo::PacketFormat::ConnectErrorMessage(message->data).empty())
                Fuzz::Fault(TARGET, "a refusal without a message");
            break;
        default:
            break;
    }
    return 0;
}
