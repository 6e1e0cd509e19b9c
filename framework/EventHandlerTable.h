// The handlers bound under one message name: at most one handler method per component,
// held through weak handles. Dispatch order is the order of binding, except that a pair
// bound after removals takes the place of the most recently removed pair (freed places
// are reused last removed first): A, B, C bound, B removed, D bound gives A, D, C.
// Main thread only.
#pragma once

#include "engine/Handle.h"

#include <string_view>
#include <vector>

namespace TesselCommon {

class EventBehaviour;
class EventHandlerMethod;

class EventHandlerTable {
public:
    struct Binding {
        Engine::Handle<EventBehaviour> component;
        const EventHandlerMethod* method;
    };

    // Binds `method` of `component`. Throws EventDuplicateKeyError when `component` is
    // already in the table (`eventName` only names the table in the message).
    void Add(EventBehaviour& component, const EventHandlerMethod& method,
             std::string_view eventName);
    // Unbinds the component with this id; false when it is not in the table.
    bool Remove(Engine::ObjectId component);
    bool Contains(Engine::ObjectId component) const;
    // The handler bound for the component with this id, or nullptr.
    const EventHandlerMethod* Find(Engine::ObjectId component) const;
    int Count() const { return static_cast<int>(places.size() - freePlaces.size()); }

    // Replaces `out` with the bindings in dispatch order.
    void CopyTo(std::vector<Binding>& out) const;

private:
    struct Place {
        Binding binding;
        bool used;
    };
    int IndexOf(Engine::ObjectId component) const;

    std::vector<Place> places;
    std::vector<int> freePlaces;  // most recently removed last
};

}  // namespace TesselCommon
