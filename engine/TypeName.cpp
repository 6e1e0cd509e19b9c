// Demangling through the C++ ABI.
#include "engine/TypeName.h"

#include "engine/Handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler hands back a malloc'ed buffer, or null on failure, hence std::free as the
    // deleter; on failure the raw type.name() is returned.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string SimpleTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // Only a "::" before the template arguments counts: "Engine::Handle<Engine::Canvas>" gives
    // "Handle<Engine::Canvas>". Without a '<' the search covers the whole name.
    size_t templateStart = full.find('<');
    size_t scope = full.rfind("::", templateStart);
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

void ThrowMissingObject(const std::type_info& type) {
    throw MissingObjectError(
        "missing object: a " + SimpleTypeName(type) +
        " reference was used after its object was destroyed, or before it was set");
}

}  // namespace Engine
