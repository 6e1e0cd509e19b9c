// The description of a component class that declares bus handlers: its name, whether a
// component is one of it, and whether it derives from another such class. One instance
// per class, made on first use by Of<T>(). Main thread only.
#pragma once

#include "engine/Component.h"

#include <string>
#include <typeinfo>

namespace TesselCommon {

class EventHandlerClass {
public:
    // The description of class T.
    template <typename T>
    static const EventHandlerClass& Of() {
        static const EventHandlerClass info{typeid(T),
                                            [](const Engine::Component& component) {
                                                return dynamic_cast<const T*>(&component) !=
                                                       nullptr;
                                            },
                                            [] { throw static_cast<T*>(nullptr); },
                                            [](void (*thrower)()) {
                                                try {
                                                    thrower();
                                                } catch (T*) {
                                                    return true;
                                                } catch (...) {
                                                }
                                                return false;
                                            }};
        return info;
    }

    const std::type_info& GetTypeInfo() const { return type; }
    // The class name without namespaces ("GameController").
    std::string GetName() const;
    // True when `component` is of this class or of a class derived from it.
    bool IsClassOf(const Engine::Component& component) const { return isClassOf(component); }
    // True when this class derives (directly or not) from `other`; false for the class itself.
    bool DerivesFrom(const EventHandlerClass& other) const;

private:
    EventHandlerClass(const std::type_info& type, bool (*isClassOf)(const Engine::Component&),
                      void (*throwNullPointer)(), bool (*catchesPointerFrom)(void (*)()))
        : type(type),
          isClassOf(isClassOf),
          throwNullPointer(throwNullPointer),
          catchesPointerFrom(catchesPointerFrom) {}

    const std::type_info& type;
    bool (*isClassOf)(const Engine::Component&);
    // Derivation between two classes known only at run time is asked of the language's
    // exception matching, its one standard test of it: a handler for Base* catches a
    // thrown Derived*. Only asked when a component has handlers declared at several levels.
    void (*throwNullPointer)();
    bool (*catchesPointerFrom)(void (*thrower)());
};

}  // namespace TesselCommon
