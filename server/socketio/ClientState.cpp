// The locked state between a client's two threads.
#include "server/socketio/ClientState.h"

#include "server/socketio/JsonPacketCodec.h"

#include "engine/Log.h"

#include <algorithm>

namespace SocketIo {

// Passes emits from the main thread to the network thread and events back, all under one mutex.
// AcceptSession names the current session and must come first, since SetFlowing, TakeEmits and
// Push ignore calls from another one. The send queue outlives a change of session, while the inbox
// does not. A bound of 0 is raised to 1, because Enqueue's dropping loop would otherwise pop from
// an empty queue.
ClientState::ClientState(std::size_t maxQueuedEmits)
    : maxQueued(std::max<std::size_t>(maxQueuedEmits, 1)),
      codec(std::make_shared<JsonPacketCodec>()) {}

bool ClientState::Enqueue(QueuedEmit emit) {
    std::lock_guard lock(mutex);
    // Bounded only while nothing drains it: a connection that is up writes the queue as fast
    // as the socket takes it, so a burst then is never dropped. A backlog a lost connection
    // left is cut down to the bound at the next emit.
    while (!flowing && queue.size() >= maxQueued) {
        // With a bound of 3 and 5 emits left over, three are dropped here and the new one makes 3
        // again.
        queue.pop_front();
        ++dropped;
        ++droppedInEpisode;
    }
    queue.push_back(std::move(emit));
    // One wake serves a burst: three emits in a row on an idle, open connection return true,
    // false, false.
    if (!flowing || wakePending) return false;
    wakePending = true;
    return true;
}

void ClientState::TakeEmits(int session, std::size_t limit, std::vector<QueuedEmit>& out) {
    std::lock_guard lock(mutex);
    if (session != acceptedSession) return;
    if (queue.empty()) {
        // Cleared under the same lock as the empty test, so an emit queued just afterwards asks
        // for a new wake and is not stranded.
        wakePending = false;
        return;
    }
    const std::size_t count = std::min(limit, queue.size());
    const auto end = queue.begin() + static_cast<std::ptrdiff_t>(count);
    out.insert(out.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(end));
    queue.erase(queue.begin(), end);
}

std::size_t ClientState::QueuedCount() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

std::size_t ClientState::DroppedCount() const {
    std::lock_guard lock(mutex);
    return dropped;
}

void ClientState::EndOverflowEpisode() {
    std::size_t count;
    {
        // The count is taken and reset under the lock, but logged after its release, so logging
        // does not hold up the other thread.
        std::lock_guard lock(mutex);
        count = droppedInEpisode;
        droppedInEpisode = 0;
    }
    if (count > 0)
        Engine::Log::Warning(
            "SOCKET: the send queue was full (at most {} events): dropped the {} oldest, "
            "the rest go out in order",
            maxQueued, count);
}

void ClientState::SetFlowing(int session, bool value) {
    std::lock_guard lock(mutex);
    if (session != acceptedSession) return;
    flowing = value;
    // Emits queued while down asked for no wake, so the backlog waits until TakeEmits is called or
    // a new emit asks for one.
    wakePending = false;
}

void ClientState::AcceptSession(int id) {
    std::lock_guard lock(mutex);
    acceptedSession = id;
    flowing = false;
    wakePending = false;
    inbox.clear();
}

void ClientState::Push(int session, InboxEvent event) {
    std::lock_guard lock(mutex);
    // The zero test matters when closed: acceptedSession is then 0 and would match a session of 0.
    if (session != acceptedSession || session == 0) return;
    inbox.push_back(std::move(event));
}

std::vector<InboxEvent> ClientState::TakeInbox() {
    std::vector<InboxEvent> taken;
    std::lock_guard lock(mutex);
    taken.swap(inbox);
    return taken;
}

void ClientState::SetQueryParameter(const std::string& key, std::string value) {
    std::lock_guard lock(mutex);
    query[key] = std::move(value);
}

void ClientState::RemoveQueryParameter(const std::string& key) {
    std::lock_guard lock(mutex);
    query.erase(key);
}

std::map<std::string, std::string> ClientState::GetQueryParameters() const {
    std::lock_guard lock(mutex);
    return query;
}

void ClientState::SetCodec(std::shared_ptr<const IPacketCodec> value) {
    std::lock_guard lock(mutex);
    // Null restores the plain JSON codec, so GetCodec does not return null.
    codec = value ? std::move(value) : std::make_shared<JsonPacketCodec>();
}

std::shared_ptr<const IPacketCodec> ClientState::GetCodec() const {
    std::lock_guard lock(mutex);
    return codec;
}

}  // namespace SocketIo
