// The network side of a Socket.IO client between one Open and the next Close: a thread of
// its own running an io_context, which makes the attempts (name lookup, WebSocket, Engine.IO
// open, namespace CONNECT), answers the server's pings, watches the ping deadline, writes
// the queued emits in order, decodes the server's packets into the inbox, and reconnects
// with the reference client's backoff.
#pragma once

#include "server/socketio/ClientOptions.h"

#include <chrono>
#include <memory>

namespace SocketIo {

class ClientState;

class NetworkSession {
public:
    // Starts the thread and the first attempt. Events go to `state`'s inbox as session `id`.
    static std::shared_ptr<NetworkSession> Start(std::shared_ptr<ClientState> state,
                                                 ClientOptions options, int id);

    virtual ~NetworkSession() = default;

    // Main thread: emits are waiting in the send queue.
    virtual void Wake() = 0;
    // Main thread: ends the connection, any attempt, lookup or waiting reconnection, and the
    // thread. Waits at most `limit` for the thread: true when it ended (and was joined); else
    // it is left to end on its own, touching nothing but what it shares.
    virtual bool Stop(std::chrono::milliseconds limit) = 0;
    // Whether the session makes no more attempts: the server refused the namespace or
    // disconnected it, the attempts ran out, or the URL cannot be used. Any thread.
    virtual bool IsFinished() const = 0;
};

}  // namespace SocketIo
