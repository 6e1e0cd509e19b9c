// Names and derivation of classes that declare bus handlers.
#include "framework/EventHandlerClass.h"

#include "engine/TypeName.h"

namespace TesselCommon {

std::string EventHandlerClass::GetName() const {
    return Engine::SimpleTypeName(type);
}

bool EventHandlerClass::DerivesFrom(const EventHandlerClass& other) const {
    return &other != this && other.catchesPointerFrom(throwNullPointer);
}

}  // namespace TesselCommon
