// The declaration of one handler method of the game-server connection: its class, its name,
// the event it is bound to (a named event, or the three connection-state events) and how
// to call it with an event's arguments. TESSEL_SOCKET_HANDLER, placed right before the
// method in the class body, makes and registers one during static initialisation;
// SocketConnection::Register binds an object's handlers from them. Calls are main thread
// only.
#pragma once

#include "server/ConnectionEvents.h"
#include "server/SocketArgument.h"
#include "server/SocketEventName.h"

#include "framework/EventHandlerClass.h"

#include "engine/Component.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tessel {

class SocketHandlerMethod {
public:
    // What the method is bound to: a named event (its own declared name, or that of its one
    // parameter's type), or the connect, disconnect and error events (one ConnectionEvents
    // parameter).
    struct Binding {
        bool connectionEvents = false;
        std::string_view eventName;
    };
    using Describer = Binding (*)();
    // Calls the method on `self` with `args` (a named event's arguments) or `what` (a
    // connection-state event). Throws what reading an argument or the method throws.
    using Invoker = void (*)(Engine::Component& self, const std::vector<nlohmann::json>& args,
                             ConnectionEvents what);

    // Registers a handler. Meant for TESSEL_SOCKET_HANDLER and TESSEL_SOCKET_EVENT only.
    SocketHandlerMethod(const TesselCommon::EventHandlerClass& (*declaringClass)(),
                        const char* methodName, int line, Describer describe, Invoker invoker);
    SocketHandlerMethod(const SocketHandlerMethod&) = delete;
    SocketHandlerMethod& operator=(const SocketHandlerMethod&) = delete;

    const TesselCommon::EventHandlerClass& GetDeclaringClass() const { return *declaringClass; }
    const std::string& GetMethodName() const { return methodName; }
    // "ServerLogger::OnInitSession".
    std::string GetFullName() const;
    int GetLine() const { return line; }
    Binding GetBinding() const { return describe(); }
    void Invoke(Engine::Component& self, const std::vector<nlohmann::json>& args,
                ConnectionEvents what) const {
        invoker(self, args, what);
    }

    // The handlers `component` binds, in binding order: those declared in its own class in
    // declaration order, then those of its bases, nearest first; a method that a more
    // derived class declares again (same name) is bound only there.
    static std::vector<const SocketHandlerMethod*> Of(const Engine::Component& component);

private:
    const TesselCommon::EventHandlerClass* declaringClass;
    std::string methodName;
    int line;
    Describer describe;
    Invoker invoker;
};

// What a handler's signature says and how its arguments are read; used by the macros.
template <typename Method>
struct SocketHandlerCall {
    static_assert(sizeof(Method) == 0, "a socket handler is a member function returning void");
};

template <typename Class, typename... Parameters>
struct SocketHandlerCall<void (Class::*)(Parameters...)> {
    using Decayed = std::tuple<std::remove_cvref_t<Parameters>...>;
    static constexpr std::size_t COUNT = sizeof...(Parameters);

    // Bound by the one parameter's type: its declared event name, or the connection events.
    static SocketHandlerMethod::Binding ByParameter() {
        static_assert(COUNT == 1,
                      "a socket handler without an event name of its own takes exactly one "
                      "parameter: a message with an event name, or ConnectionEvents");
        using P = std::tuple_element_t<0, Decayed>;
        if constexpr (std::is_same_v<P, ConnectionEvents>) {
            return {true, {}};
        } else {
            static_assert(HasEventIO<P>,
                          "a socket handler's one parameter is a message type that declares "
                          "its event name, or ConnectionEvents");
            return {false, EventNameOf<P>()};
        }
    }

    // A method bound by its parameter's type (`byParameter`) and taking ConnectionEvents is
    // called with `what`; any other reads its parameters from `args`, a method bound by its
    // own event name also when its parameter is a ConnectionEvents.
    template <bool byParameter, typename Self>
    static void Invoke(Self& self, void (Class::*method)(Parameters...),
                       const std::vector<nlohmann::json>& args, ConnectionEvents what) {
        if constexpr (byParameter && COUNT == 1 &&
                      std::is_same_v<std::tuple_element_t<0, Decayed>, ConnectionEvents>) {
            (self.*method)(what);
        } else {
            if (args.size() < COUNT)
                throw TesselCommon::FormatError("the event has " + std::to_string(args.size()) +
                                                " argument(s), the handler takes " +
                                                std::to_string(COUNT));
            CallWith(self, method, args, std::make_index_sequence<COUNT>{});
        }
    }

private:
    template <typename Self, std::size_t... I>
    static void CallWith(Self& self, void (Class::*method)(Parameters...),
                         const std::vector<nlohmann::json>& args, std::index_sequence<I...>) {
        // Every argument is read before the call, in order, so a misfit calls nothing.
        Decayed values{ReadAt<I>(args)...};
        (self.*method)(std::get<I>(std::move(values))...);
    }
    template <std::size_t I>
    static std::tuple_element_t<I, Decayed> ReadAt(const std::vector<nlohmann::json>& args) {
        try {
            return SocketArgument::Read<std::tuple_element_t<I, Decayed>>(args[I]);
        } catch (const TesselCommon::FormatError& e) {
            throw e.Within("argument " + std::to_string(I + 1));
        }
    }
};

}  // namespace Tessel

// Declares the public method `Method` of `Class` (a component class) a handler of the
// game-server connection, bound by its one parameter's type: a message type bound to the
// event name it declares, or ConnectionEvents, bound to the connect, disconnect and error
// events. Put it right before the method:
//
//     class ServerLogger : public SocketConnection {
//     public:
//         TESSEL_SOCKET_HANDLER(ServerLogger, OnInitSession);
//         void OnInitSession(const SCInitSession& sc);
//     };
//
// Each argument of an incoming event is read into the parameter at its position; a failure
// to read, or one inside the method, is caught and logged by the connection and the event
// is dropped. Not for class templates.
#define TESSEL_SOCKET_HANDLER(Class, Method)                                         \
    static ::Tessel::SocketHandlerMethod::Binding TesselSocketDescribe_##Method() {  \
        return ::Tessel::SocketHandlerCall<decltype(&Class::Method)>::ByParameter(); \
    }                                                                                \
    TESSEL_SOCKET_METHOD_(Class, Method, true)

// Declares `Method` a handler of the named event `eventName`, whatever its parameters: each
// parameter is read from the event's argument at its position (a method without parameters
// is called with none).
#define TESSEL_SOCKET_EVENT(Class, Method, eventName)                               \
    static ::Tessel::SocketHandlerMethod::Binding TesselSocketDescribe_##Method() { \
        return {false, eventName};                                                  \
    }                                                                               \
    TESSEL_SOCKET_METHOD_(Class, Method, false)

#define TESSEL_SOCKET_METHOD_(Class, Method, byParameter)                                    \
    static void TesselSocketInvoke_##Method(::Engine::Component& self,                       \
                                            const ::std::vector<::nlohmann::json>& args,     \
                                            ::Tessel::ConnectionEvents what) {               \
        ::Tessel::SocketHandlerCall<decltype(&Class::Method)>::template Invoke<byParameter>( \
            static_cast<Class&>(self), &Class::Method, args, what);                          \
    }                                                                                        \
    static inline const ::Tessel::SocketHandlerMethod tesselSocketHandler_##Method {         \
        &::TesselCommon::EventHandlerClass::Of<Class>, #Method, __LINE__,                    \
            &TesselSocketDescribe_##Method, &TesselSocketInvoke_##Method                     \
    }
