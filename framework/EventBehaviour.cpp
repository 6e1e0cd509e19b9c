// Finding a component's declared handlers and binding them.
#include "framework/EventBehaviour.h"

#include "framework/EventManager.h"

#include <algorithm>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace TesselCommon {
namespace {

struct DeclaringClass {
    const EventHandlerClass* type;
    int depth;  // how many other declaring classes of the component it derives from
    std::vector<const EventHandlerMethod*> handlers;
};

// The handlers that `component` binds, in binding order.
std::vector<const EventHandlerMethod*> HandlersOf(const EventBehaviour& component) {
    std::vector<DeclaringClass> classes;
    for (const EventHandlerMethod* handler : EventHandlerMethod::All()) {
        const EventHandlerClass& type = handler->GetDeclaringClass();
        if (!type.IsClassOf(component)) continue;
        auto it = std::find_if(classes.begin(), classes.end(),
                               [&](const DeclaringClass& c) { return c.type == &type; });
        if (it == classes.end()) it = classes.insert(classes.end(), DeclaringClass{&type, 0, {}});
        it->handlers.push_back(handler);
    }
    // All of them are the component's class or its bases: a single line of descent, so
    // the depth orders them from the component's own class to the farthest base.
    if (classes.size() > 1)
        for (DeclaringClass& c : classes)
            for (const DeclaringClass& other : classes)
                if (c.type->DerivesFrom(*other.type)) ++c.depth;
    std::stable_sort(
        classes.begin(), classes.end(),
        [](const DeclaringClass& a, const DeclaringClass& b) { return a.depth > b.depth; });

    // A method is its name and its parameter's event class: a derived method with both the
    // same overrides (replaces) the base's, one taking another event stands beside it.
    std::vector<const EventHandlerMethod*> bound;
    std::set<std::pair<std::string, std::type_index>> methods;
    for (DeclaringClass& c : classes) {
        std::stable_sort(c.handlers.begin(), c.handlers.end(),
                         [](const EventHandlerMethod* a, const EventHandlerMethod* b) {
                             return a->GetLine() < b->GetLine();
                         });
        for (const EventHandlerMethod* handler : c.handlers)
            if (methods.emplace(handler->GetMethodName(), handler->GetParameterType()).second)
                bound.push_back(handler);
    }
    return bound;
}

}  // namespace

void EventBehaviour::Awake() {
    LoadEvents();
}

void EventBehaviour::OnDestroy() {
    ClearEvents();
}

void EventBehaviour::LoadEvents() {
    for (const EventHandlerMethod* handler : HandlersOf(*this)) {
        for (const EventAttribute& declaration : handler->GetDeclarations()) {
            EventManager::AddEvent(declaration.messageName, *this, *handler);
            eventDicInThis.insert_or_assign(declaration.messageName, handler);
        }
    }
}

void EventBehaviour::ClearEvents() {
    for (const auto& [name, handler] : eventDicInThis) EventManager::RemoveEvent(name, *this);
}

void EventBehaviour::PushEvent(const BaseEvent& baseEvent) {
    EventManager::PushEvent(baseEvent);
}

}  // namespace TesselCommon
