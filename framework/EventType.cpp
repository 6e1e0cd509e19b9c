// The registry of bus event classes.
#include "framework/EventType.h"

#include "engine/TypeName.h"

#include <typeindex>
#include <unordered_map>

namespace TesselCommon {
namespace {

// Filled during static initialisation and only read afterwards: these describe the
// program's classes, not state of a run, so they are never reset.
std::vector<const EventType*>& RegisteredEventTypes() {
    static std::vector<const EventType*> registered;
    return registered;
}

std::unordered_map<std::type_index, const EventType*>& ByType() {
    static std::unordered_map<std::type_index, const EventType*> byType;
    return byType;
}

}  // namespace

EventType::EventType(const std::type_info& (*typeId)(),
                     std::initializer_list<EventAttribute> declarations)
    : type(&typeId()), declarations(declarations) {
    RegisteredEventTypes().push_back(this);
    ByType().emplace(std::type_index(*type), this);
}

std::string EventType::GetName() const {
    return Engine::SimpleTypeName(*type);
}

const std::vector<const EventType*>& EventType::All() {
    return RegisteredEventTypes();
}

const EventType* EventType::Find(const std::type_info& type) {
    auto it = ByType().find(std::type_index(type));
    return it == ByType().end() ? nullptr : it->second;
}

}  // namespace TesselCommon
