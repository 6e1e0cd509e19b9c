// The built-in events of a Socket.IO client's default namespace, as opposed to the named
// events the server sends.
#pragma once

namespace SocketIo {

enum class ClientEventKind {
    Connect,     // the namespace CONNECT was answered: the connection is up
    Disconnect,  // an open connection ended (lost, closed by the server, or Close)
    Error,       // an attempt failed, a CONNECT was refused, or a protocol fault was seen
};

}  // namespace SocketIo
