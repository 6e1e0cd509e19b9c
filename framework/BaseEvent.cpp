// Message name and log flag of bus events, from the declaration on the event's own class.
#include "framework/BaseEvent.h"

#include <typeinfo>
#include <utility>

namespace TesselCommon {

// Resolves an event's name and log flag from its class's declaration once, when either is first
// read, set or copied. Copying uses the source's getters, so the source resolves its own class
// first, and the copy counts as resolved so that a later lookup cannot replace what it was given.
BaseEvent::BaseEvent(const BaseEvent& other)
    : messageName(other.GetMessageName()), log(other.GetLog()), declarationTaken(true) {}

BaseEvent& BaseEvent::operator=(const BaseEvent& other) {
    if (this != &other) {
        messageName = other.GetMessageName();
        log = other.GetLog();
        declarationTaken = true;
    }
    return *this;
}

const std::optional<std::string>& BaseEvent::GetMessageName() const {
    TakeDeclaration();
    return messageName;
}

void BaseEvent::SetMessageName(std::optional<std::string> name) {
    // Without this first, the next read would overwrite the new name with the declared one.
    TakeDeclaration();
    messageName = std::move(name);
}

bool BaseEvent::GetLog() const {
    TakeDeclaration();
    return log;
}

void BaseEvent::SetLog(bool value) {
    TakeDeclaration();
    log = value;
}

void BaseEvent::TakeDeclaration() const {
    if (declarationTaken) return;
    // Set before the lookup, so a class without a declaration is also looked up only once.
    declarationTaken = true;
    const EventType* type = EventType::Find(typeid(*this));
    if (!type || type->GetDeclarations().empty()) return;
    const EventAttribute& first = type->GetDeclarations().front();
    messageName = first.messageName;
    log = first.log;
}

}  // namespace TesselCommon
