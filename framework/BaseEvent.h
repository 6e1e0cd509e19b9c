// The base of every bus event. An event class declares its message name with
// TESSEL_EVENT_TYPE in its body and adds its own payload fields; a new event carries the
// message name and log flag of the first declaration on its own class (declarations of
// base classes do not count), or no name and false when its class declares none.
// Main thread only.
#pragma once

#include "framework/EventType.h"

#include <optional>
#include <string>

namespace TesselCommon {

class BaseEvent {
public:
    BaseEvent() = default;
    // A copy carries the source's message name and log flag.
    BaseEvent(const BaseEvent& other);
    BaseEvent& operator=(const BaseEvent& other);
    virtual ~BaseEvent() = default;

    // The message name this event is pushed under; absent when its class declares none.
    const std::optional<std::string>& GetMessageName() const;
    void SetMessageName(std::optional<std::string> name);
    // The declaration's log flag, copied along; the bus itself never reads it.
    bool GetLog() const;
    void SetLog(bool value);

private:
    // The class's own declaration is only known once the object is whole (in a base
    // constructor the object is still a BaseEvent), so it is read on first use.
    void TakeDeclaration() const;

    mutable std::optional<std::string> messageName;
    mutable bool log = false;
    mutable bool declarationTaken = false;
};

}  // namespace TesselCommon
