// Ordered handler table with reuse of freed places.
#include "framework/EventHandlerTable.h"

#include "framework/EventBehaviour.h"
#include "framework/EventDuplicateKeyError.h"
#include "framework/EventHandlerMethod.h"

#include <fmt/core.h>

namespace TesselCommon {

// Keeps the pairs in a vector that never shrinks: a removal marks its place unused and notes the
// index in a free list, and the next insertion takes the last index noted before the vector grows.
// Lookups scan for a used place with the component's id. Add runs that scan first, so a refused
// duplicate leaves the table as it was.
void EventHandlerTable::Add(EventBehaviour& component, const EventHandlerMethod& method,
                            std::string_view eventName) {
    if (int index = IndexOf(component.GetId()); index >= 0) {
        throw EventDuplicateKeyError(
            fmt::format("{} on '{}' is already bound to '{}' by {}; a component binds one handler "
                        "per message name, "
                        "so {} is not bound",
                        component.GetTypeName(), component.GetName(), eventName,
                        places[index].binding.method->GetFullName(), method.GetFullName()));
    }
    Place place{{Engine::Handle<EventBehaviour>(&component), &method}, true};
    if (freePlaces.empty()) {
        places.push_back(place);
    } else {
        // The index is read before it is popped. Once popped, the place must be in use, or Count
        // and CopyTo would disagree with the vector.
        places[freePlaces.back()] = place;
        freePlaces.pop_back();
    }
}

bool EventHandlerTable::Remove(Engine::ObjectId component) {
    int index = IndexOf(component);
    if (index < 0) return false;
    places[index] = Place{{}, false};
    freePlaces.push_back(index);
    return true;
}

bool EventHandlerTable::Contains(Engine::ObjectId component) const {
    return IndexOf(component) >= 0;
}

const EventHandlerMethod* EventHandlerTable::Find(Engine::ObjectId component) const {
    int index = IndexOf(component);
    return index < 0 ? nullptr : places[index].binding.method;
}

void EventHandlerTable::CopyTo(std::vector<Binding>& out) const {
    out.clear();
    // Each unused place has exactly one entry in the free list, so the difference is the number of
    // live bindings: 3 places with 1 free reserve 2.
    out.reserve(places.size() - freePlaces.size());
    for (const Place& place : places)
        if (place.used) out.push_back(place.binding);
}

// Gives the place's index, or -1 when no used place matches. Freed places are skipped by their
// flag.
int EventHandlerTable::IndexOf(Engine::ObjectId component) const {
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].used && places[i].binding.component.GetId() == component)
            return static_cast<int>(i);
    return -1;
}

}  // namespace TesselCommon
