// Binding, unbinding and synchronous dispatch of bus events.
#include "framework/EventManager.h"

#include "framework/BaseEvent.h"
#include "framework/EventArgumentError.h"
#include "framework/EventBehaviour.h"
#include "framework/EventDuplicateKeyError.h"
#include "framework/EventHandlerMethod.h"
#include "framework/EventType.h"

#include "engine/Log.h"
#include "engine/TypeName.h"

#include <fmt/core.h>

#include <typeinfo>
#include <vector>

namespace TesselCommon {

// Routes events by message name through two static maps: Init fills the catalogue from the
// registered event types, while AddEvent and RemoveEvent maintain a handler table per name. A push
// consults only the handler tables, so a name absent from the catalogue can still be bound and
// pushed. Dispatch copies the table, then resolves and calls one binding at a time. The reset
// registered here empties both maps, so the catalogue stays empty until Init runs again.
const Engine::ProcessStatics::Registrar EventManager::resetBetweenRuns([] {
    EventMap().clear();
    AllEventDic().clear();
});

std::map<std::string, const EventType*, std::less<>>& EventManager::EventMap() {
    static auto* eventMap = new std::map<std::string, const EventType*, std::less<>>();
    return *eventMap;
}

std::map<std::string, EventHandlerTable, std::less<>>& EventManager::AllEventDic() {
    static auto* allEventDic = new std::map<std::string, EventHandlerTable, std::less<>>();
    return *allEventDic;
}

void EventManager::Init() {
    for (const EventType* type : EventType::All()) {
        for (const EventAttribute& declaration : type->GetDeclarations()) {
            // An existing entry is left untouched, so on a clash the iterator points at the
            // earlier declarer, which the message names. A class listing the same name twice fails
            // here too.
            auto [it, added] = EventMap().try_emplace(declaration.messageName, type);
            if (!added)
                throw EventDuplicateKeyError(
                    fmt::format("message name '{}' of {} is already declared by {}",
                                declaration.messageName, type->GetName(), it->second->GetName()));
        }
    }
}

void EventManager::AddEvent(std::string_view eventName, EventBehaviour& parent,
                            const EventHandlerMethod& methodInfo) {
    auto it = AllEventDic().find(eventName);
    // The transparent comparator lets the lookup use the view directly; a string key is built only
    // for a new name.
    if (it == AllEventDic().end()) it = AllEventDic().try_emplace(std::string(eventName)).first;
    it->second.Add(parent, methodInfo, eventName);
}

void EventManager::RemoveEvent(std::string_view eventName, const EventBehaviour& parent) {
    // Looks the name up without inserting, so unbinding from an unknown name creates no table.
    auto it = AllEventDic().find(eventName);
    if (it != AllEventDic().end()) it->second.Remove(parent.GetId());
}

void EventManager::PushEvent(const BaseEvent& baseEvent) {
    const std::optional<std::string>& name = baseEvent.GetMessageName();
    if (!name)
        throw EventArgumentError(
            fmt::format("a {} was pushed, but its class declares no message name",
                        Engine::SimpleTypeName(typeid(baseEvent))));
    // The name may be changed by a handler; dispatch goes on under the one pushed.
    PushEvent(std::string(*name), baseEvent);
}

void EventManager::PushEvent(std::string_view eventName, const BaseEvent& data) {
    auto it = AllEventDic().find(eventName);
    if (it == AllEventDic().end()) return;
    // Looping over the live table would be unsafe: a handler that binds another component can make
    // its vector reallocate mid-loop.
    std::vector<EventHandlerTable::Binding> snapshot;
    it->second.CopyTo(snapshot);
    for (const EventHandlerTable::Binding& binding : snapshot) {
        // Resolved just before each call, because an earlier handler in this push may have
        // destroyed the component. One that was merely unbound still resolves and is called.
        EventBehaviour* component = binding.component.Get();
        if (!component) {
            DropStaleBinding(eventName, binding);
            continue;
        }
        binding.method->Invoke(*component, eventName, data);
    }
}

void EventManager::DropStaleBinding(std::string_view eventName,
                                    const EventHandlerTable::Binding& binding) {
    // A component destroyed during this push has unbound itself already; only one that
    // never unbound is still in the table.
    auto it = AllEventDic().find(eventName);
    // Remove returning false means the component is no longer in the table, so there is nothing to
    // report; a successful removal also keeps later pushes from repeating the warning.
    if (it == AllEventDic().end() || !it->second.Remove(binding.component.GetId())) return;
    Engine::Log::Warning(
        "EVENTS: a destroyed component was still bound to '{}' through {}; it was dropped unbound. "
        "An OnDestroy override must call EventBehaviour::OnDestroy so the component unbinds itself",
        eventName, binding.method->GetFullName());
}

const std::map<std::string, const EventType*, std::less<>>& EventManager::GetEventMap() {
    return EventMap();
}

// Returns the live map rather than a copy, so later bindings and the reset show through the
// reference.
const std::map<std::string, EventHandlerTable, std::less<>>& EventManager::GetAllEventDic() {
    return AllEventDic();
}

}  // namespace TesselCommon
