// The registry of bus handler methods and their call errors.
#include "framework/EventHandlerMethod.h"

#include "framework/EventInvocationError.h"

#include "engine/TypeName.h"

#include <fmt/core.h>

#include <exception>

namespace TesselCommon {
namespace {

// Filled during static initialisation and only read afterwards: these describe the
// program's classes, not state of a run, so they are never reset.
std::vector<const EventHandlerMethod*>& RegisteredEventHandlers() {
    // Handlers register from static members in many translation units, whose initialisation order
    // is not fixed. A function-local static is constructed by whichever registers first, so the
    // list exists before the first push_back.
    static std::vector<const EventHandlerMethod*> registered;
    return registered;
}

}  // namespace

// Calls the declaringClass function at once, so the class description exists from registration on.
// The registry stores the object's address, which is why copying is deleted and the object must
// live as long as the registry is read.
EventHandlerMethod::EventHandlerMethod(const EventHandlerClass& (*declaringClass)(),
                                       const char* methodName, int line, Invoker invoker,
                                       ParameterType parameterType,
                                       std::initializer_list<EventAttribute> declarations)
    : declaringClass(&declaringClass()),
      methodName(methodName),
      line(line),
      invoker(invoker),
      parameterType(parameterType),
      declarations(declarations) {
    RegisteredEventHandlers().push_back(this);
}

std::string EventHandlerMethod::GetFullName() const {
    return declaringClass->GetName() + "::" + methodName;
}

const std::vector<const EventHandlerMethod*>& EventHandlerMethod::All() {
    return RegisteredEventHandlers();
}

// Accept calls this before Run starts, so the error reaches the pusher as it is, not wrapped in an
// EventInvocationError. typeid(evt) names the event's actual class, not BaseEvent.
void EventHandlerMethod::ThrowParameterMismatch(std::string_view eventName, const BaseEvent& evt,
                                                const std::type_info& parameter) const {
    throw EventArgumentError(fmt::format("bus handler {} takes a {}, but '{}' was pushed with a {}",
                                         GetFullName(), Engine::SimpleTypeName(parameter),
                                         eventName, Engine::SimpleTypeName(typeid(evt))));
}

void EventHandlerMethod::ThrowInvocationError(std::string_view eventName) const {
    // Stays in the message when the handler threw something not derived from std::exception, such
    // as an int.
    std::string reason = "a non-standard exception";
    try {
        // Rethrows the handler's exception just to read its text. With no exception being handled,
        // this would end the program.
        throw;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    // The inner try has finished, so the exception caught in Run is the current one again and is
    // what gets nested.
    std::throw_with_nested(EventInvocationError(
        fmt::format("bus handler {} failed on '{}': {}", GetFullName(), eventName, reason)));
}

}  // namespace TesselCommon
