// The base of scene components that receive bus events. A derived class declares its
// handlers with TESSEL_EVENT_HANDLER (see EventHandlerMethod.h); the creation step binds
// them and the destruction step unbinds them, so a component receives from its Awake to
// its OnDestroy, also while inactive. A class that overrides Awake or OnDestroy calls the
// base step from it, or it binds nothing (Awake) or stays bound (OnDestroy: the bus then
// drops it with a warning the next time it would be called). Main thread only.
#pragma once

#include "framework/EventHandlerMethod.h"

#include "engine/Component.h"

#include <functional>
#include <map>
#include <string>

namespace TesselCommon {

class BaseEvent;

class EventBehaviour : public Engine::Component {
public:
    // Runs LoadEvents. A failing binding is reported by the engine as a failing Awake.
    void Awake() override;
    // Runs ClearEvents.
    void OnDestroy() override;

    // Binds this component's handlers: those declared in its class, in declaration order,
    // then those declared in its base classes, nearest base first (a handler that a more
    // derived class redeclares is bound only there). Each handler is bound under each of
    // its declarations, in their order, and recorded in GetEventDicInThis. Throws
    // EventDuplicateKeyError at the first name this component is already bound to (two
    // handlers declaring one name, or a second call); the declarations before it stay
    // bound and the rest are not bound.
    void LoadEvents();
    // Unbinds this component from every name recorded by LoadEvents; the record stays.
    void ClearEvents();
    // EventManager::PushEvent(baseEvent).
    void PushEvent(const BaseEvent& baseEvent);

    // Message name -> handler, the names this component was bound under.
    const std::map<std::string, const EventHandlerMethod*, std::less<>>& GetEventDicInThis() const {
        return eventDicInThis;
    }

private:
    std::map<std::string, const EventHandlerMethod*, std::less<>> eventDicInThis;
};

}  // namespace TesselCommon
