// What a bus handler's signature says: the event class its one parameter takes. Handlers
// are member or static functions taking one event by value or by const reference; any
// other shape is refused when the handler is declared.
#pragma once

#include "framework/BaseEvent.h"

#include <type_traits>

namespace TesselCommon {

template <typename Handler>
struct EventHandlerSignature {
    static_assert(sizeof(Handler) == 0,
                  "a bus handler takes exactly one parameter, the event (by value or by const "
                  "reference)");
};

template <typename Parameter>
struct EventHandlerParameter {
    static_assert(!std::is_lvalue_reference_v<Parameter> ||
                      std::is_const_v<std::remove_reference_t<Parameter>>,
                  "a bus handler takes its event by value or by const reference");
    // The event class the handler accepts; a handler taking BaseEvent accepts every event.
    using Event = std::remove_cvref_t<Parameter>;
    // The parameter as declared.
    using Declared = Parameter;
    static_assert(std::is_base_of_v<BaseEvent, Event>,
                  "a bus handler's parameter must be an event class derived from BaseEvent");
};

// isConst: a const member function, whose override would be const as well.
template <typename Result, typename Class, typename Parameter>
struct EventHandlerSignature<Result (Class::*)(Parameter)> : EventHandlerParameter<Parameter> {
    static constexpr bool isConst = false;
};
template <typename Result, typename Class, typename Parameter>
struct EventHandlerSignature<Result (Class::*)(Parameter) const>
    : EventHandlerParameter<Parameter> {
    static constexpr bool isConst = true;
};
template <typename Result, typename Class, typename Parameter>
struct EventHandlerSignature<Result (Class::*)(Parameter) noexcept>
    : EventHandlerParameter<Parameter> {
    static constexpr bool isConst = false;
};
template <typename Result, typename Class, typename Parameter>
struct EventHandlerSignature<Result (Class::*)(Parameter) const noexcept>
    : EventHandlerParameter<Parameter> {
    static constexpr bool isConst = true;
};
template <typename Result, typename Parameter>
struct EventHandlerSignature<Result (*)(Parameter)> : EventHandlerParameter<Parameter> {
    static constexpr bool isConst = false;
};
template <typename Result, typename Parameter>
struct EventHandlerSignature<Result (*)(Parameter) noexcept> : EventHandlerParameter<Parameter> {
    static constexpr bool isConst = false;
};

// The return type a build check gives a method of the handler's name in a class derived
// from the handler's: it overrides nothing unless the handler is virtual, and then the
// conflicting return type stops the build with this name in the compiler's message.
struct BusHandlersCannotBeVirtual {};

}  // namespace TesselCommon
