// The event bus's registry, all static: the catalogue of event classes by message name,
// and per message name the table of components bound to it with their handler. A push
// calls, synchronously and on the caller's thread, every handler bound under its name at
// the moment of the push, in table order (see EventHandlerTable). Nothing is caught here:
// every failure goes to the caller. Both maps are reset between runs (ProcessStatics).
// Main thread only, never locked.
#pragma once

#include "framework/EventHandlerTable.h"

#include "engine/ProcessStatics.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace TesselCommon {

class BaseEvent;
class EventBehaviour;
class EventHandlerMethod;
class EventType;

class EventManager {
public:
    EventManager() = delete;

    // Fills the catalogue: for every registered event class, each of its own declarations
    // maps its message name to the class. Called once by the game's start-up. Throws
    // EventDuplicateKeyError at a name that is already in the catalogue (two classes
    // declaring one name, or a second call); what was added before stays.
    static void Init();

    // Binds `methodInfo` of `parent` under `eventName`, making the name's table when it is
    // the first binding. Throws EventDuplicateKeyError when `parent` is already bound
    // under `eventName`.
    static void AddEvent(std::string_view eventName, EventBehaviour& parent,
                         const EventHandlerMethod& methodInfo);
    // Unbinds `parent` from `eventName`; does nothing when it is not bound there. The
    // name's table stays, possibly empty.
    static void RemoveEvent(std::string_view eventName, const EventBehaviour& parent);

    // Pushes `baseEvent` under its own message name. Throws EventArgumentError, before
    // anything is called, when the event has no message name.
    static void PushEvent(const BaseEvent& baseEvent);
    // Calls every handler bound under `eventName` with `data`, in table order, on a copy
    // of the table taken now: handlers bound or unbound meanwhile (by the handlers
    // themselves, or by events they push, which run to their end first) do not change
    // who this push calls. A name nobody is bound to does nothing. The first handler that
    // fails ends the push: EventArgumentError when its parameter does not accept `data`,
    // EventInvocationError (the handler's exception nested) when it throws; the handlers
    // after it are not called.
    static void PushEvent(std::string_view eventName, const BaseEvent& data);

    // Message name -> event class, as filled by Init.
    static const std::map<std::string, const EventType*, std::less<>>& GetEventMap();
    // Message name -> its handler table; a name stays once it was first bound.
    static const std::map<std::string, EventHandlerTable, std::less<>>& GetAllEventDic();

private:
    // A binding whose component is gone without unbinding (its OnDestroy did not reach
    // EventBehaviour's): dropped with a warning instead of being called.
    static void DropStaleBinding(std::string_view eventName,
                                 const EventHandlerTable::Binding& binding);

    // Made on first use and never destroyed, so that components unbinding as late as
    // static destruction still find them.
    static std::map<std::string, const EventType*, std::less<>>& EventMap();
    static std::map<std::string, EventHandlerTable, std::less<>>& AllEventDic();

    static const Engine::ProcessStatics::Registrar resetBetweenRuns;
};

}  // namespace TesselCommon
