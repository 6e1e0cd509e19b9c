// A Socket.IO 5 client on the default namespace over Engine.IO 4, WebSocket transport only
// (Asio, Boost.Beast's HTTP for the upgrade; OpenSSL for wss), with the reference client's
// automatic reconnection. The network runs on a thread of the client's own; every callback
// runs on the main thread, in the network phase of the world's frame (World::AddPoller), never
// after Close returned or the client was destroyed.
//
// Main thread only, like the world it was made in.
#pragma once

#include "server/socketio/ClientEventKind.h"
#include "server/socketio/ClientOptions.h"
#include "server/socketio/IPacketCodec.h"
#include "server/socketio/SocketPacket.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace SocketIo {

class SocketIoClient {
public:
    // A named event's callback gets the packet and the arguments after the event name; a
    // built-in event's gets its packet (none for events the client raises itself, such as
    // a lost connection) and one argument: for Error the fault's text (a CONNECT_ERROR's
    // message), for Disconnect the reason ("transport close", "ping timeout",
    // "io server disconnect", "io client disconnect", ...); Connect gets none.
    using Callback =
        std::function<void(const SocketPacket* packet, const std::vector<nlohmann::json>& args)>;
    using CallbackId = int;

    // Nothing connects until Open. The client posts its callbacks through `world`, which
    // must outlive it.
    SocketIoClient(Engine::World& world, ClientOptions options);
    // Closes as Close does; returns within a second whatever the connection is doing.
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    // The codec that decodes the server's events; the default one reads plain JSON.
    void SetCodec(std::shared_ptr<const IPacketCodec> codec);

    // Extra query parameters of the handshake, read at every handshake: a change goes out
    // with the next attempt. EIO and transport are the client's own and cannot be set.
    void SetQueryParameter(const std::string& key, std::string value);
    void RemoveQueryParameter(const std::string& key);
    std::map<std::string, std::string> GetQueryParameters() const;

    // Starts connecting (a second call while open does nothing). After Close, or after the
    // server refused or disconnected the client, Open starts again from a first attempt.
    void Open();
    // Ends the connection and any attempt, name lookup or waiting reconnection; queued
    // emits are kept for a later Open. A connection that was up raises Disconnect ("io
    // client disconnect") before it returns; no callback runs after it returns, except those
    // of a later Open.
    void Close();

    // Every namespace connection raises Connect (its packet is the server's CONNECT reply);
    // one reached by a retry (after a lost connection or a failed attempt) then raises the
    // named event "reconnect" (no packet, no arguments), as the reference client's manager
    // does. Every failed attempt raises Error. After the server refused the namespace
    // (CONNECT_ERROR) or disconnected the client, no attempt follows until Open.
    // Binds a callback to a named event of the default namespace, or to a built-in event;
    // a callback bound twice runs twice. Off with the id removes it (an unknown id: nothing).
    CallbackId On(const std::string& event, Callback callback);
    CallbackId On(ClientEventKind kind, Callback callback);
    void Off(CallbackId id);

    // Sends the event `name` with `encodedArguments`, the JSON array text of its
    // arguments (the codec's form, "[]" for none). While the connection is not up (also
    // before Open) the event waits in the send queue and goes out, in order, once the
    // namespace CONNECT is answered. Cheap on the main thread: the text is built and
    // written on the network thread. A reserved name (connect, connect_error, disconnect,
    // disconnecting, newListener, removeListener) and arguments that are not a JSON array
    // are logged and not sent; an emit handed to a socket that then dies is not sent again.
    void Emit(std::string name, std::string encodedArguments);

    // Whether the namespace connection is up (as the last callback said).
    bool IsConnected() const;
    // Emits accepted and not yet handed to the socket. The queue holds at most
    // ClientOptions::maxQueuedEmits: the oldest are dropped.
    std::size_t QueuedEmits() const;
    // Emits dropped because the send queue was full, since construction.
    std::size_t DroppedEmits() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};

}  // namespace SocketIo
