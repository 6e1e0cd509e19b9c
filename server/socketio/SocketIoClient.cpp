// The client's main-thread side: the callbacks, the poller that delivers the inbox, and the
// session that Open starts and Close stops.
#include "server/socketio/SocketIoClient.h"

#include "server/socketio/ClientState.h"
#include "server/socketio/NetworkSession.h"

#include "engine/CallbackGuard.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <chrono>
#include <string_view>

namespace SocketIo {
namespace {

// What Close and the destructor wait for the network thread at most.
constexpr std::chrono::milliseconds STOP_LIMIT{1000};

}  // namespace

// Everything the poller touches lives here rather than in the client, so a delivery can finish on
// valid memory after a callback has destroyed the client.
struct SocketIoClient::Shared {
    struct Binding {
        CallbackId id = 0;
        bool named = false;
        std::string name;
        ClientEventKind kind = ClientEventKind::Connect;
        std::shared_ptr<Callback> callback;
    };

    // `state` reads this->options because the parameter of the same name has been moved from by
    // then. This needs `options` to stay declared before `state`, as members are initialised in
    // declaration order.
    Shared(Engine::World& world, ClientOptions options)
        : world(world),
          options(std::move(options)),
          state(std::make_shared<ClientState>(this->options.maxQueuedEmits)) {}

    // Main thread: the inbox's events to their callbacks, in order. A Close or the client's
    // end in a callback stops the delivery there.
    void Deliver() {
        // The inbox is taken as a whole first, so events that arrive during the callbacks wait for
        // the next poll. Those left when a callback closes the client are dropped with this
        // vector.
        std::vector<InboxEvent> events = state->TakeInbox();
        const unsigned at = closings;
        for (const InboxEvent& event : events) {
            if (closings != at) return;
            Dispatch(event, at);
        }
    }

    // `at` is the value of `closings` when the delivery began; a different value now means that a
    // callback stopped the session.
    void Dispatch(const InboxEvent& event, unsigned at) {
        if (!event.named) {
            // The flag changes before the callbacks run, so IsConnected already gives the new
            // state inside them. It also keeps a Close made in a Disconnect callback from raising
            // Disconnect again.
            if (event.kind == ClientEventKind::Connect) connected = true;
            if (event.kind == ClientEventKind::Disconnect) connected = false;
        }
        // Copies: a callback may bind or unbind others, or itself.
        std::vector<std::shared_ptr<Callback>> targets;
        for (const Binding& binding : bindings) {
            // Named and built-in bindings never match each other: On("connect", ...) does not
            // receive the built-in Connect.
            if (binding.named != event.named) continue;
            if (event.named ? binding.name == event.name : binding.kind == event.kind)
                targets.push_back(binding.callback);
        }
        const SocketPacket* packet = event.packet ? &*event.packet : nullptr;
        // A callback that an earlier one removed with Off still runs in this round, as `targets`
        // holds it; one bound meanwhile first runs with a later event.
        for (const std::shared_ptr<Callback>& callback : targets) {
            if (closings != at) return;
            Engine::Guard([&] { (*callback)(packet, event.args); },
                          [&] {
                              return "the Socket.IO callback of " +
                                     (event.named ? "the event '" + event.name + "'"
                                                  : std::string("a connection event"));
                          });
        }
    }

    // Moving `closings` stops a delivery that is under way. Session ids start at 1, so accepting 0
    // names no session that Open has started. Both happen even without a session.
    void StopSession() {
        ++closings;
        state->AcceptSession(0);
        if (!session) return;
        if (!session->Stop(STOP_LIMIT))
            Engine::Log::Warning(
                "SOCKET: the network thread did not end within {} ms (a name lookup that does "
                "not end?); it is left to end on its own",
                STOP_LIMIT.count());
        session.reset();
    }

    Engine::World& world;
    const ClientOptions options;
    const std::shared_ptr<ClientState> state;
    std::shared_ptr<NetworkSession> session;
    int nextSession = 0;
    int pollerId = 0;
    std::vector<Binding> bindings;
    CallbackId nextCallback = 1;
    bool connected = false;
    unsigned closings = 0;  // moves at every Close and at the end: a delivery stops
};

SocketIoClient::SocketIoClient(Engine::World& world, ClientOptions options)
    : shared(std::make_shared<Shared>(world, std::move(options))) {
    // The poller holds only a weak pointer: a strong one would keep Shared alive for as long as
    // the world keeps the poller.
    shared->pollerId = world.AddPoller([weak = std::weak_ptr<Shared>(shared)] {
        // Held for the delivery: a callback may destroy the client.
        if (const std::shared_ptr<Shared> alive = weak.lock()) alive->Deliver();
    });
}

SocketIoClient::~SocketIoClient() {
    // The poller goes first, so no new delivery is started while the session is stopped. No
    // Disconnect is raised here, unlike in Close.
    shared->world.RemovePoller(shared->pollerId);
    shared->StopSession();
    shared->state->EndOverflowEpisode();
}

void SocketIoClient::SetCodec(std::shared_ptr<const IPacketCodec> codec) {
    shared->state->SetCodec(std::move(codec));
}

void SocketIoClient::SetQueryParameter(const std::string& key, std::string value) {
    // HandshakeTarget writes these two itself, so setting them would put each key in the target
    // twice.
    if (key == "EIO" || key == "transport") {
        Engine::Log::Warning("SOCKET: the query parameter '{}' is the client's own; not set", key);
        return;
    }
    shared->state->SetQueryParameter(key, std::move(value));
}

void SocketIoClient::RemoveQueryParameter(const std::string& key) {
    shared->state->RemoveQueryParameter(key);
}

std::map<std::string, std::string> SocketIoClient::GetQueryParameters() const {
    return shared->state->GetQueryParameters();
}

void SocketIoClient::Open() {
    // A session waiting to reconnect is not finished, so Open leaves it and its backoff alone. A
    // finished one is stopped and replaced under a new id.
    if (shared->session && !shared->session->IsFinished()) return;
    shared->StopSession();
    const int id = ++shared->nextSession;
    shared->state->AcceptSession(id);
    shared->session = NetworkSession::Start(shared->state, shared->options, id);
}

void SocketIoClient::Close() {
    // The session ends before Disconnect is raised, so a callback that calls Open starts a fresh
    // session which this Close no longer touches.
    shared->StopSession();
    if (!shared->connected) return;
    InboxEvent closed;
    closed.kind = ClientEventKind::Disconnect;
    closed.args.emplace_back("io client disconnect");
    // Called directly instead of through the inbox, so the callbacks have run when Close returns.
    // `closings` is read after StopSession moved it; the older value would stop the dispatch at
    // once.
    shared->Dispatch(closed, shared->closings);
}

SocketIoClient::CallbackId SocketIoClient::On(const std::string& event, Callback callback) {
    const CallbackId id = shared->nextCallback++;
    // The kind is only a filler here, as Dispatch compares names for named bindings. The callback
    // sits behind a shared pointer so that Dispatch can hold it while the list changes.
    shared->bindings.push_back({id, true, event, ClientEventKind::Connect,
                                std::make_shared<Callback>(std::move(callback))});
    return id;
}

SocketIoClient::CallbackId SocketIoClient::On(ClientEventKind kind, Callback callback) {
    const CallbackId id = shared->nextCallback++;
    shared->bindings.push_back(
        {id, false, {}, kind, std::make_shared<Callback>(std::move(callback))});
    return id;
}

void SocketIoClient::Off(CallbackId id) {
    // Ids are handed out by a counter and not reused, so an old id cannot remove a later binding.
    std::erase_if(shared->bindings, [id](const Shared::Binding& b) { return b.id == id; });
}

void SocketIoClient::Emit(std::string name, std::string encodedArguments) {
    // The names the protocol keeps for itself; a server reads them as its own events.
    static constexpr std::string_view RESERVED[] = {
        "connect", "connect_error", "disconnect", "disconnecting", "newListener", "removeListener"};
    for (const std::string_view reserved : RESERVED) {
        if (name == reserved) {
            Engine::Log::Warning("SOCKET: the event name '{}' is reserved; the event is not sent",
                                 name);
            return;
        }
    }
    // Without a session the emit just stays queued. The network thread is woken only when Enqueue
    // returned true.
    if (shared->state->Enqueue({std::move(name), std::move(encodedArguments)}) && shared->session)
        shared->session->Wake();
}

bool SocketIoClient::IsConnected() const {
    return shared->connected;
}

std::size_t SocketIoClient::QueuedEmits() const {
    return shared->state->QueuedCount();
}

std::size_t SocketIoClient::DroppedEmits() const {
    return shared->state->DroppedCount();
}

}  // namespace SocketIo
