// The description of one bus handler method ("method info"): its class, its name, its own
// event declarations and how to call it. TESSEL_EVENT_HANDLER, placed right before the
// method in the class body, makes and registers one per handler during static
// initialisation; EventBehaviour::LoadEvents binds them. Calls are main thread only.
#pragma once

#include "framework/BaseEvent.h"
#include "framework/EventArgumentError.h"
#include "framework/EventAttribute.h"
#include "framework/EventHandlerClass.h"
#include "framework/EventHandlerSignature.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace TesselCommon {

class EventBehaviour;

class EventHandlerMethod {
public:
    using Invoker = void (*)(const EventHandlerMethod& method, EventBehaviour& self,
                             std::string_view eventName, const BaseEvent& evt);
    using ParameterType = const std::type_info& (*)();

    // Registers a handler. Meant for TESSEL_EVENT_HANDLER and TESSEL_EVENT_OVERRIDE only.
    EventHandlerMethod(const EventHandlerClass& (*declaringClass)(), const char* methodName,
                       int line, Invoker invoker, ParameterType parameterType,
                       std::initializer_list<EventAttribute> declarations);
    EventHandlerMethod(const EventHandlerMethod&) = delete;
    EventHandlerMethod& operator=(const EventHandlerMethod&) = delete;

    const EventHandlerClass& GetDeclaringClass() const { return *declaringClass; }
    const std::string& GetMethodName() const { return methodName; }
    // "GameController::EventUseItem".
    std::string GetFullName() const;
    // Where the declaration stands in its class: the order in which the class lists handlers.
    int GetLine() const { return line; }
    // The event class of the method's parameter: with the name, what tells one method from
    // another (a method of the same name taking another event is another method).
    const std::type_info& GetParameterType() const { return parameterType(); }
    // The declarations written on this method itself, in their order; none for an override
    // that does not repeat its base's declaration.
    const std::vector<EventAttribute>& GetDeclarations() const { return declarations; }

    // Calls the handler on `self` (ignored by a static handler) with `evt`, pushed under
    // `eventName`. Throws EventArgumentError when the handler's parameter does not accept
    // `evt`, and EventInvocationError, with the handler's exception nested, when it fails.
    void Invoke(EventBehaviour& self, std::string_view eventName, const BaseEvent& evt) const {
        invoker(*this, self, eventName, evt);
    }

    // Every registered handler, in registration order.
    static const std::vector<const EventHandlerMethod*>& All();

    // --- for the invoker that TESSEL_EVENT_HANDLER writes

    // `evt` as the handler's parameter class; EventArgumentError when it is not one.
    template <typename Event>
    const Event& Accept(std::string_view eventName, const BaseEvent& evt) const {
        if (const auto* typed = dynamic_cast<const Event*>(&evt)) return *typed;
        ThrowParameterMismatch(eventName, evt, typeid(Event));
    }
    // Runs `call`; what it throws goes on wrapped in an EventInvocationError.
    template <typename Call>
    void Run(std::string_view eventName, Call&& call) const {
        try {
            call();
        } catch (...) {
            ThrowInvocationError(eventName);
        }
    }

private:
    [[noreturn]] void ThrowParameterMismatch(std::string_view eventName, const BaseEvent& evt,
                                             const std::type_info& parameter) const;
    // Call only from inside a catch block: nests the exception being handled.
    [[noreturn]] void ThrowInvocationError(std::string_view eventName) const;

    const EventHandlerClass* declaringClass;
    std::string methodName;
    int line;
    Invoker invoker;
    ParameterType parameterType;
    std::vector<EventAttribute> declarations;
};

}  // namespace TesselCommon

// Declares the public method `Method` of `Class` (a class derived from EventBehaviour) a
// bus handler for each of the declarations given. Put it right before the method, in a
// public section, as every handler is; it leaves access as the class wrote it:
//
//     class GameController : public TesselCommon::EventBehaviour {
//     public:
//         TESSEL_EVENT_HANDLER(GameController, EventUseItem,
//                              TesselCommon::EventAttribute(EventConst::USE_ITEM, true));
//         void EventUseItem(const UseItemEvent& evt);
//     };
//
// The handler takes one event, by value or by const reference; it may be static. It may not
// be virtual (the build stops, naming BusHandlersCannotBeVirtual): the bus calls exactly
// this method, so an override would silently run the base's body. A derived class replaces
// the base's handler with a method of the same name and event: with its own
// TESSEL_EVENT_HANDLER it is bound under its own declarations; written with
// TESSEL_EVENT_OVERRIDE (no declarations) it binds nothing, and neither does the base's. A
// method of the same name that takes another event is another handler, bound beside the
// base's. Only methods declared this way are ever called. Not for class templates (their
// static members would never be instantiated).
#define TESSEL_EVENT_HANDLER(Class, Method, ...) TESSEL_EVENT_METHOD_(Class, Method, __VA_ARGS__)

// Marks `Method` of `Class` as an override of a base's bus handler that does not repeat the
// declaration: it replaces the base's handler and binds nothing.
//
//     class QuietController : public GameController {
//     public:
//         TESSEL_EVENT_OVERRIDE(QuietController, EventUseItem);
//         void EventUseItem(const UseItemEvent& evt);
//     };
#define TESSEL_EVENT_OVERRIDE(Class, Method) TESSEL_EVENT_METHOD_(Class, Method)

// No access specifier of its own: what follows keeps the access the class wrote. The probe,
// instantiated from the invoker, is the build check that the handler is not virtual.
#define TESSEL_EVENT_METHOD_(Class, Method, ...)                                                \
    template <typename TesselT>                                                                 \
    static void TesselEventProbe_##Method() {                                                   \
        using Signature = ::TesselCommon::EventHandlerSignature<decltype(&TesselT::Method)>;    \
        using Parameter = typename Signature::Declared;                                         \
        if constexpr (!::std::is_final_v<TesselT> && Signature::isConst) {                      \
            struct Probe : TesselT {                                                            \
                ::TesselCommon::BusHandlersCannotBeVirtual Method(Parameter) const;             \
            };                                                                                  \
        } else if constexpr (!::std::is_final_v<TesselT>) {                                     \
            struct Probe : TesselT {                                                            \
                ::TesselCommon::BusHandlersCannotBeVirtual Method(Parameter);                   \
            };                                                                                  \
        }                                                                                       \
    }                                                                                           \
    static void TesselEventInvoke_##Method(                                                     \
        const ::TesselCommon::EventHandlerMethod& method, ::TesselCommon::EventBehaviour& self, \
        ::std::string_view eventName, const ::TesselCommon::BaseEvent& evt) {                   \
        static_assert(::std::is_base_of_v<::TesselCommon::EventBehaviour, Class>,               \
                      "bus handlers are declared in classes derived from EventBehaviour");      \
        TesselEventProbe_##Method<Class>();                                                     \
        using Event = ::TesselCommon::EventHandlerSignature<decltype(&Class::Method)>::Event;   \
        const Event& typed = method.Accept<Event>(eventName, evt);                              \
        method.Run(eventName, [&] { static_cast<Class&>(self).Class::Method(typed); });         \
    }                                                                                           \
    static const ::std::type_info& TesselEventParameter_##Method() {                            \
        return typeid(::TesselCommon::EventHandlerSignature<decltype(&Class::Method)>::Event);  \
    }                                                                                           \
    static inline const ::TesselCommon::EventHandlerMethod tesselEventHandler_##Method {        \
        &::TesselCommon::EventHandlerClass::Of<Class>, #Method, __LINE__,                       \
            &TesselEventInvoke_##Method, &TesselEventParameter_##Method, {                      \
            __VA_ARGS__                                                                         \
        }                                                                                       \
    }
