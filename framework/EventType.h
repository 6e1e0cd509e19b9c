// The description of one bus event class: its own event declarations, registered once per
// process by TESSEL_EVENT_TYPE in the class body. The registry is the catalogue of event
// classes that EventManager::Init reads and the place an event looks up its message name.
// Registration happens during static initialisation; everything else is main thread only.
#pragma once

#include "framework/EventAttribute.h"

#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

namespace TesselCommon {

class EventType {
public:
    // Registers the class named by `typeId` with its own declarations, in their order.
    // Meant for TESSEL_EVENT_TYPE only; each event class registers once.
    EventType(const std::type_info& (*typeId)(),
              std::initializer_list<EventAttribute> declarations);
    EventType(const EventType&) = delete;
    EventType& operator=(const EventType&) = delete;

    const std::type_info& GetTypeInfo() const { return *type; }
    // The class name without namespaces ("UseItemEvent").
    std::string GetName() const;
    // The declarations written on this class itself (never those of its base classes).
    const std::vector<EventAttribute>& GetDeclarations() const { return declarations; }

    // Every registered event class, in registration order.
    static const std::vector<const EventType*>& All();
    // The registered description of exactly `type`, or nullptr when that class did not
    // register (a class that only inherits a declaration counts as not registered).
    static const EventType* Find(const std::type_info& type);

private:
    const std::type_info* type;
    std::vector<EventAttribute> declarations;
};

}  // namespace TesselCommon

// Declares, inside the body of a class derived from TesselCommon::BaseEvent, the message
// name(s) that its events carry; the first declaration gives the name of a new event:
//
//     class UpdateCoinEvent : public TesselCommon::BaseEvent {
//     public:
//         TESSEL_EVENT_TYPE(UpdateCoinEvent, TesselCommon::EventAttribute("UPDATE_COIN", true));
//     };
//
// Not for class templates (their static members would never be instantiated).
#define TESSEL_EVENT_TYPE(Class, ...)                               \
    static const ::std::type_info& TesselEventTypeId() {            \
        return typeid(Class);                                       \
    }                                                               \
    static inline const ::TesselCommon::EventType tesselEventType { \
        &TesselEventTypeId, {                                       \
            __VA_ARGS__                                             \
        }                                                           \
    }
