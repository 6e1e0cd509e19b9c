// What a Socket.IO client's main thread and its network thread share, behind one mutex: the
// send queue, the inbox of events for the main thread, the handshake's query parameters
// and the codec. Every member function may be called from either thread.
#pragma once

#include "server/socketio/ClientEventKind.h"
#include "server/socketio/IPacketCodec.h"
#include "server/socketio/SocketPacket.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace SocketIo {

// An event for the main thread's callbacks: a built-in kind, or a named event.
struct InboxEvent {
    bool named = false;
    ClientEventKind kind = ClientEventKind::Connect;
    std::string name;
    std::optional<SocketPacket> packet;
    std::vector<nlohmann::json> args;
};

struct QueuedEmit {
    std::string name;
    std::string arguments;
};

class ClientState {
public:
    explicit ClientState(std::size_t maxQueuedEmits);

    // Queues an emit; while the connection is not up, drops the oldest when full. True when the
    // network thread must be woken to send it (the connection is up and no wake is on its way).
    bool Enqueue(QueuedEmit emit);
    // Network thread: the oldest emits, at most `limit`, moved to the end of `out` in order;
    // none when `session` is no longer the accepted one (a session left to end on its own).
    // While it takes some, the wake stays pending: the caller comes back for the rest, and
    // the main thread does not wake it meanwhile. Taking none ends the wake.
    void TakeEmits(int session, std::size_t limit, std::vector<QueuedEmit>& out);
    std::size_t QueuedCount() const;
    std::size_t DroppedCount() const;
    // Ends an overflow episode: one log line with what it dropped, if it dropped anything.
    void EndOverflowEpisode();

    // Network thread: whether the namespace connection of `session` is up (emits are taken
    // as they come); nothing when `session` is not the accepted one.
    void SetFlowing(int session, bool flowing);

    // Only events of the session `id` reach the inbox; 0 accepts none (closed).
    void AcceptSession(int id);
    // Network thread: adds the event when `session` is the accepted one.
    void Push(int session, InboxEvent event);
    // Main thread: everything in the inbox, in order.
    std::vector<InboxEvent> TakeInbox();

    void SetQueryParameter(const std::string& key, std::string value);
    void RemoveQueryParameter(const std::string& key);
    std::map<std::string, std::string> GetQueryParameters() const;

    void SetCodec(std::shared_ptr<const IPacketCodec> codec);
    std::shared_ptr<const IPacketCodec> GetCodec() const;

private:
    mutable std::mutex mutex;
    const std::size_t maxQueued;
    std::deque<QueuedEmit> queue;
    std::size_t dropped = 0;
    std::size_t droppedInEpisode = 0;
    bool flowing = false;
    bool wakePending = false;
    int acceptedSession = 0;
    std::vector<InboxEvent> inbox;
    std::map<std::string, std::string> query;
    std::shared_ptr<const IPacketCodec> codec;
};

}  // namespace SocketIo
