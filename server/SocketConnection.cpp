// The game-server connection: the client's set-up, the bindings of registered handlers and
// the sends.
#include "server/SocketConnection.h"

#include "server/SocketHandlerMethod.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>
#include <exception>

namespace Tessel {
namespace {

// Ties one Socket.IO client to the component's life and routes its events to handler methods.
// Start builds the client, binds the built-in events, registers the component itself and then may
// open the connection. Register gives each object a list of client callbacks and a shared flag; an
// incoming event passes through such a callback to Deliver, which checks the flag and the object
// before it invokes the handler. UnRegister and OnDestroy clear that flag. Headers set before
// Start wait in the map until the client exists.
SocketIo::ClientEventKind KindOf(ConnectionEvents what) {
    switch (what) {
        case ConnectionEvents::Connected:
            return SocketIo::ClientEventKind::Connect;
        case ConnectionEvents::Disconnected:
            return SocketIo::ClientEventKind::Disconnect;
        case ConnectionEvents::Error:
            break;
    }
    // Error and any value outside the enumerators end here, so every path returns a kind.
    return SocketIo::ClientEventKind::Error;
}

// Runs one handler for one event, unless its object was unregistered meanwhile (the client
// calls every callback bound when the event arrived, also one removed by an earlier one); a
// failure is logged and the event dropped, so that the connection and later events go on.
void Deliver(const Engine::Handle<Engine::Component>& target, const bool& bound,
             const SocketHandlerMethod& handler, std::string_view eventName,
             const std::vector<nlohmann::json>& args, ConnectionEvents what) {
    // The reference leads to the flag shared with the registration, so a change made after the
    // event arrived is seen here.
    if (!bound) return;
    // The flag covers UnRegister; the handle covers a component destroyed without it.
    Engine::Component* self = target.Get();
    if (!self) return;
    try {
        // Too few arguments also throw: with one argument for a handler that takes two, Invoke
        // raises a FormatError before the method is called.
        handler.Invoke(*self, args, what);
    } catch (const std::exception& e) {
        // The message names the fault, never the argument's content.
        Engine::Log::Error("SOCKET: the event '{}' to {} was dropped: {}", eventName,
                           handler.GetFullName(), e.what());
    } catch (...) {
        Engine::Log::Error("SOCKET: the event '{}' to {} was dropped: a non-standard exception",
                           eventName, handler.GetFullName());
    }
}

}  // namespace

SocketConnection::~SocketConnection() = default;

void SocketConnection::OnApplicationQuit() {
    quitting = true;
}

void SocketConnection::OnDestroy() {
    // The client belongs to this component, so it goes with it in every case; on quitting
    // it is closed here explicitly, before the rest of the shutdown.
    if (quitting && socketManager) socketManager->Close();
    socketManager.reset();
    // Each closure holds its own share of the flag, so one still to run would return in Deliver.
    for (Registration& registration : callbacks) *registration.bound = false;
    callbacks.clear();
    // The client is gone by now, so the state is cleared by hand instead of by a disconnect event.
    isConnected = false;
}

void SocketConnection::Awake() {
    GetGameObject().SetSurvivesSceneChange(true);
}

void SocketConnection::Start() {
    InitConnection();
    if (autoConnect) Connect();
}

void SocketConnection::InitConnection() {
    // Works on a copy, so the component's clientOptions keeps its own url and is not emptied by
    // the move below.
    SocketIo::ClientOptions options = clientOptions;
    options.url = serverAddress;
    socketManager = std::make_unique<SocketIo::SocketIoClient>(GetWorld(), std::move(options));
    socketManager->SetCodec(std::make_shared<JsonEncoder>());
    // Replays headers set before the client existed; SetHeader could only store them in the map
    // then.
    for (const auto& [key, value] : headers) socketManager->SetQueryParameter(key, value);
    // The closures hold a plain `this`, which relies on the component owning the client and
    // releasing it in OnDestroy. The operations are virtual, so a subclass's override runs.
    socketManager->On(
        SocketIo::ClientEventKind::Connect,
        [this](const SocketIo::SocketPacket* packet, const std::vector<nlohmann::json>& args) {
            OnServerConnect(packet, args);
        });
    socketManager->On(
        SocketIo::ClientEventKind::Disconnect,
        [this](const SocketIo::SocketPacket* packet, const std::vector<nlohmann::json>& args) {
            OnServerDisconnect(packet, args);
        });
    socketManager->On(SocketIo::ClientEventKind::Error,
                      [this](const SocketIo::SocketPacket* packet,
                             const std::vector<nlohmann::json>& args) { OnError(packet, args); });
    socketManager->On("reconnect", [this](const SocketIo::SocketPacket* packet,
                                          const std::vector<nlohmann::json>& args) {
        OnReconnect(packet, args);
    });
    // Comes after the client is made, because Register does nothing without one. It binds the
    // handlers a subclass declares on itself.
    Register(this);
}

void SocketConnection::OnServerConnect(const SocketIo::SocketPacket* packet,
                                       const std::vector<nlohmann::json>&) {
    // Removed first, so that a connect event without a packet leaves no session value from an
    // earlier connection.
    RemoveHeader("session");
    if (packet) SetHeader("session", packet->nsp);
    isConnected = true;
}

void SocketConnection::OnError(const SocketIo::SocketPacket*, const std::vector<nlohmann::json>&) {}

void SocketConnection::OnServerDisconnect(const SocketIo::SocketPacket*,
                                          const std::vector<nlohmann::json>&) {
    isConnected = false;
}

void SocketConnection::OnReconnect(const SocketIo::SocketPacket*,
                                   const std::vector<nlohmann::json>&) {
    isConnected = true;
}

void SocketConnection::Connect() {
    // A call before Start returns without setting the flag, so a later call can still open the
    // connection.
    if (connect || !socketManager) return;
    connect = true;
    socketManager->Open();
}

void SocketConnection::Disconnect() {
    if (socketManager) socketManager->Close();
}

void SocketConnection::SetHeader(const std::string& key, std::string value) {
    // The client gets the value before it is moved into the map; the other order would hand over a
    // moved-from string.
    if (socketManager) socketManager->SetQueryParameter(key, value);
    headers[key] = std::move(value);
}

void SocketConnection::RemoveHeader(const std::string& key) {
    if (socketManager) socketManager->RemoveQueryParameter(key);
    headers.erase(key);
}

void SocketConnection::Register(Engine::Component* obj) {
    if (!obj || !socketManager) return;
    const Engine::ObjectId id = obj->GetId();
    // A second registration would bind every handler twice and so run it twice for each event.
    if (std::any_of(callbacks.begin(), callbacks.end(),
                    [&](const Registration& r) { return r.id == id; }))
        return;
    Registration registration{id, {}, std::make_shared<bool>(true)};
    const std::shared_ptr<const bool> bound = registration.bound;
    const Engine::Handle<Engine::Component> target(obj);
    for (const SocketHandlerMethod* handler : SocketHandlerMethod::Of(*obj)) {
        const SocketHandlerMethod::Binding binding = handler->GetBinding();
        if (!binding.connectionEvents) {
            // The binding holds only a view, so the closure and the callback list get a string of
            // their own.
            const std::string name(binding.eventName);
            const auto callback = socketManager->On(
                name, [target, bound, handler, name](const SocketIo::SocketPacket*,
                                                     const std::vector<nlohmann::json>& args) {
                    // Error is a mere filler here: a handler of a named event reads `args` and
                    // ignores this value.
                    Deliver(target, *bound, *handler, name, args, ConnectionEvents::Error);
                });
            registration.callbacks.emplace_back(name, callback);
            continue;
        }
        // One such handler takes three callbacks, so an object with one named handler and one of
        // this sort ends with four entries.
        for (ConnectionEvents what : {ConnectionEvents::Connected, ConnectionEvents::Disconnected,
                                      ConnectionEvents::Error}) {
            const SocketIo::ClientEventKind kind = KindOf(what);
            const auto callback = socketManager->On(
                kind, [target, bound, handler, what](const SocketIo::SocketPacket*,
                                                     const std::vector<nlohmann::json>&) {
                    static const std::vector<nlohmann::json> none;
                    Deliver(target, *bound, *handler, "connection state", none, what);
                });
            registration.callbacks.emplace_back(kind, callback);
        }
    }
    // An object without handlers is stored too, with an empty list, and counts as registered.
    callbacks.push_back(std::move(registration));
}

void SocketConnection::UnRegister(Engine::Component* obj) {
    if (!obj || !socketManager) return;
    const Engine::ObjectId id = obj->GetId();
    auto it = std::find_if(callbacks.begin(), callbacks.end(),
                           [&](const Registration& r) { return r.id == id; });
    if (it == callbacks.end()) return;
    for (const CallbackInfo& info : it->callbacks) socketManager->Off(info.Callback);
    *it->bound = false;
    // The closures' shares keep the flag alive after this. The object can then be registered
    // again, with a new flag.
    callbacks.erase(it);
}

// Returns a copy, which stays valid after UnRegister. An empty list can also mean a registered
// object without handlers.
std::vector<CallbackInfo> SocketConnection::GetCallbacks(const Engine::Component* obj) const {
    if (!obj) return {};
    for (const Registration& r : callbacks)
        if (r.id == obj->GetId()) return r.callbacks;
    return {};
}

// Requires the client: the Send overloads check for it before they call this.
void SocketConnection::Emit(const std::string& eventName, std::string encodedArguments) {
    socketManager->Emit(eventName, std::move(encodedArguments));
}

}  // namespace Tessel
