// The registry of the game-server connection's handler methods.
#include "server/SocketHandlerMethod.h"

#include <algorithm>
#include <set>

namespace Tessel {
namespace {

// Filled during static initialisation and only read afterwards: these describe the
// program's classes, not state of a run, so they are never reset.
std::vector<const SocketHandlerMethod*>& RegisteredSocketHandlers() {
    static std::vector<const SocketHandlerMethod*> registered;
    return registered;
}

}  // namespace

SocketHandlerMethod::SocketHandlerMethod(const TesselCommon::EventHandlerClass& (*declaringClass)(),
                                         const char* methodName, int line, Describer describe,
                                         Invoker invoker)
    : declaringClass(&declaringClass()),
      methodName(methodName),
      line(line),
      describe(describe),
      invoker(invoker) {
    RegisteredSocketHandlers().push_back(this);
}

std::string SocketHandlerMethod::GetFullName() const {
    return declaringClass->GetName() + "::" + methodName;
}

std::vector<const SocketHandlerMethod*> SocketHandlerMethod::Of(
    const Engine::Component& component) {
    struct DeclaringClass {
        const TesselCommon::EventHandlerClass* type;
        int depth;  // how many other declaring classes of the component it derives from
        std::vector<const SocketHandlerMethod*> handlers;
    };
    std::vector<DeclaringClass> classes;
    for (const SocketHandlerMethod* handler : RegisteredSocketHandlers()) {
        const TesselCommon::EventHandlerClass& type = handler->GetDeclaringClass();
        if (!type.IsClassOf(component)) continue;
        auto it = std::find_if(classes.begin(), classes.end(),
                               [&](const DeclaringClass& c) { return c.type == &type; });
        if (it == classes.end()) it = classes.insert(classes.end(), DeclaringClass{&type, 0, {}});
        it->handlers.push_back(handler);
    }
    // All of them are the component's class or its bases: one line of descent, ordered by
    // depth from the component's own class to the farthest base.
    if (classes.size() > 1)
        for (DeclaringClass& c : classes)
            for (const DeclaringClass& other : classes)
                if (c.type->DerivesFrom(*other.type)) ++c.depth;
    std::stable_sort(
        classes.begin(), classes.end(),
        [](const DeclaringClass& a, const DeclaringClass& b) { return a.depth > b.depth; });

    std::vector<const SocketHandlerMethod*> bound;
    std::set<std::string> names;
    for (DeclaringClass& c : classes) {
        std::stable_sort(c.handlers.begin(), c.handlers.end(),
                         [](const SocketHandlerMethod* a, const SocketHandlerMethod* b) {
                             return a->GetLine() < b->GetLine();
                         });
        for (const SocketHandlerMethod* handler : c.handlers)
            if (names.insert(handler->GetMethodName()).second) bound.push_back(handler);
    }
    return bound;
}

}  // namespace Tessel
