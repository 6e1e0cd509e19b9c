// The wire forms this client reads and writes: Engine.IO 4 packets (one per WebSocket text
// frame) and the Socket.IO 5 packets inside its messages. Pure functions, any thread; bad
// input never throws: it comes back as none with `error` naming the fault, for a log line.
#pragma once

#include "server/socketio/IPacketCodec.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SocketIo {

class PacketFormat {
public:
    enum class EngineType { Open, Close, Ping, Pong, Message, Upgrade, Noop };

    struct EnginePacket {
        EngineType type = EngineType::Noop;
        std::string_view data;  // what follows the type character, inside the frame
    };

    // What the server's open packet says.
    struct OpenPacket {
        std::string sid;
        std::chrono::milliseconds pingInterval{25000};
        std::chrono::milliseconds pingTimeout{20000};
        std::size_t maxPayload = 1000000;
    };

    // A Socket.IO packet; `data` is the JSON text after the header, inside the frame.
    struct SocketMessage {
        int type = 0;  // SocketPacket::CONNECT ... CONNECT_ERROR, 5 and 6 for binary ones
        std::string nsp = "/";
        std::optional<long long> id;
        std::string_view data;
    };

    struct Event {
        std::string name;
        std::vector<nlohmann::json> args;
    };

    static std::optional<EnginePacket> ParseEngine(std::string_view frame, std::string& error);
    static std::optional<OpenPacket> ParseOpen(std::string_view data, std::string& error);
    static std::optional<SocketMessage> ParseSocket(std::string_view data, std::string& error);
    // An EVENT's data decoded by `codec`: a JSON array whose first element is the name.
    static std::optional<Event> DecodeEvent(std::string_view data, const IPacketCodec& codec,
                                            std::string& error);
    // The message of a CONNECT_ERROR's data ({"message": ...}), or a text saying there was
    // none readable.
    static std::string ConnectErrorMessage(std::string_view data);

    // The Engine.IO frame of the event `name` with `encodedArguments` (a JSON array's text):
    // 42["name",arg...]. None when the arguments are not a JSON array.
    static std::optional<std::string> EncodeEvent(std::string_view name,
                                                  std::string_view encodedArguments,
                                                  std::string& error);
    // The same frame appended to `out` (the writer's reused buffer); false, with `out` as
    // it was, when the arguments are not a JSON array.
    static bool AppendEvent(std::string_view name, std::string_view encodedArguments,
                            std::string& out, std::string& error);
};

}  // namespace SocketIo
