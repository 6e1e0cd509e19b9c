// What a callback learns of the Socket.IO packet that raised it: its type, its namespace
// and its acknowledgement id. Built-in events raised by the client itself (a lost
// connection, a failed attempt) carry no packet.
#pragma once

#include <optional>
#include <string>

namespace SocketIo {

struct SocketPacket {
    // Socket.IO packet types.
    static constexpr int CONNECT = 0;
    static constexpr int DISCONNECT = 1;
    static constexpr int EVENT = 2;
    static constexpr int ACK = 3;
    static constexpr int CONNECT_ERROR = 4;

    int type = EVENT;
    std::string nsp = "/";
    std::optional<long long> id;
};

}  // namespace SocketIo
