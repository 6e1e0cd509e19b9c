// One binding that SocketConnection::Register made with the Socket.IO client, kept so that
// UnRegister can undo it: a named event or a built-in event kind, and the client's id of
// the callback handed to it.
#pragma once

#include "server/socketio/ClientEventKind.h"
#include "server/socketio/SocketIoClient.h"

#include <optional>
#include <string>

namespace Tessel {

struct CallbackInfo {
    CallbackInfo(std::string event, SocketIo::SocketIoClient::CallbackId callback)
        : Event(std::move(event)), Callback(callback) {}
    CallbackInfo(SocketIo::ClientEventKind eventType, SocketIo::SocketIoClient::CallbackId callback)
        : EventType(eventType), Callback(callback) {}

    // The event name of a named event; none for a built-in one.
    std::optional<std::string> Event;
    // The built-in kind; none for a named event.
    std::optional<SocketIo::ClientEventKind> EventType;
    SocketIo::SocketIoClient::CallbackId Callback;
};

}  // namespace Tessel
