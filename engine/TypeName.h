// Readable names of C++ types, for log lines and for objects named after their class.
#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

// The full name with namespaces ("Tessel::SceneManager").
std::string FullTypeName(const std::type_info& type);
// The name without namespaces ("SceneManager"); template arguments are kept.
std::string SimpleTypeName(const std::type_info& type);

}  // namespace Engine
