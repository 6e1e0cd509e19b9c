// A scene component that owns one Socket.IO connection to the game server: it opens the
// connection, keeps whether it is up, sends message records under the event name their
// type declares, and routes incoming events to the handler methods of registered
// components, chosen by their declarations (TESSEL_SOCKET_HANDLER). It lives for the whole
// run of the app. Main thread only; the client's callbacks run on it too.
#pragma once

#include "server/CallbackInfo.h"
#include "server/JsonEncoder.h"
#include "server/SocketEventName.h"
#include "server/socketio/ClientOptions.h"
#include "server/socketio/SocketIoClient.h"
#include "server/socketio/SocketPacket.h"

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/TypeName.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Tessel {

class SocketConnection : public Engine::Component {
public:
    // The Socket.IO endpoint (http(s)://host:port/path/); a setting of the component.
    std::string serverAddress = "http://127.0.0.1:8888/socket.io/";
    // Connect when the scene starts.
    bool autoConnect = true;
    // The client's other settings (name lookups, a CA file, reconnection); its url is
    // replaced by serverAddress. Read by the scene-start step.
    SocketIo::ClientOptions clientOptions;

    SocketConnection() = default;
    ~SocketConnection() override;

    // The quitting flag: the destruction step then closes the connection at once.
    void OnApplicationQuit() override;
    // Closes the connection and releases the client: no callback runs after it.
    void OnDestroy() override;
    // Marks the object to survive scene changes.
    void Awake() override;
    // Sets up the client (InitConnection), then Connect when autoConnect.
    void Start() override;

    // The client's connect event: the handshake of every later attempt carries the query
    // parameter "session" with the namespace of the CONNECT reply ("/"); connected.
    virtual void OnServerConnect(const SocketIo::SocketPacket* packet,
                                 const std::vector<nlohmann::json>& args);
    // The client's error event: nothing (the client reconnects by itself).
    virtual void OnError(const SocketIo::SocketPacket* packet,
                         const std::vector<nlohmann::json>& args);
    // The client's disconnect event: not connected.
    virtual void OnServerDisconnect(const SocketIo::SocketPacket* packet,
                                    const std::vector<nlohmann::json>& args);
    // The named event "reconnect", raised after the connect event of a reconnection:
    // connected.
    virtual void OnReconnect(const SocketIo::SocketPacket* packet,
                             const std::vector<nlohmann::json>& args);

    // Opens the connection, once per component: later calls do nothing, also after
    // Disconnect. Nothing before the client is set up (the scene-start step).
    void Connect();
    // Closes the connection (queued events are kept by the client).
    void Disconnect();

    // The client; null before the scene-start step.
    SocketIo::SocketIoClient* GetSocketManager() const { return socketManager.get(); }
    bool IsConnected() const { return isConnected; }
    // The extra query parameters of the handshake, as the client reads them at each one.
    const std::map<std::string, std::string>& GetHeaders() const { return headers; }
    void SetHeader(const std::string& key, std::string value);
    void RemoveHeader(const std::string& key);

    // Binds the handlers `obj`'s class and its bases declare, in their order, each to its
    // event; nothing when `obj` is null, the client is not set up yet or `obj` is bound
    // already. A component destroyed later is skipped by its bindings.
    void Register(Engine::Component* obj);
    // Unbinds what Register bound for `obj`.
    void UnRegister(Engine::Component* obj);
    // The bindings made for `obj`, in binding order (none when it is not registered).
    std::vector<CallbackInfo> GetCallbacks(const Engine::Component* obj) const;

    // Sends `record` under the event name its type declares; a type without one logs
    // "Emit unknown event: <type>" and sends nothing. Nothing before the client is set up.
    // While the connection is down the client queues the event.
    template <typename T>
    void Send(const T& record) {
        if (!socketManager) return;
        if constexpr (HasEventIO<T>) {
            Emit(std::string(EventNameOf<T>()), EncodeArguments(record));
        } else {
            Engine::Log::Info("Emit unknown event: {}", Engine::FullTypeName(typeid(T)));
        }
    }
    // Send(*record); nothing for null.
    template <typename T>
    void Send(const T* record) {
        if (record) Send(*record);
    }
    // Sends `obj` (a record, a string map, a JSON value) under `eventName`.
    template <typename T>
    void Send(const std::string& eventName, const T& obj) {
        if (!socketManager) return;
        Emit(eventName, EncodeArguments(obj));
    }

protected:
    // Hands one event to the client; the one place every send goes through.
    virtual void Emit(const std::string& eventName, std::string encodedArguments);

private:
    struct Registration {
        Engine::ObjectId id;
        std::vector<CallbackInfo> callbacks;
        // Read by its callbacks; false once UnRegister undid them.
        std::shared_ptr<bool> bound;
    };

    // The client for serverAddress with the query parameters and the codec, the built-in
    // events bound to the overridable operations, and this component registered.
    void InitConnection();

    // The one-element argument array of an event, as JSON text.
    template <typename T>
    static std::string EncodeArguments(const T& obj) {
        return JsonEncoder::Encode(obj);
    }

    std::unique_ptr<SocketIo::SocketIoClient> socketManager;
    std::map<std::string, std::string> headers;
    bool connect = false;
    std::vector<Registration> callbacks;
    bool quitting = false;
    bool isConnected = false;
};

}  // namespace Tessel
