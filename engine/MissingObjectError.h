// Thrown when code dereferences a handle whose object is absent (never set, or destroyed).
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

class MissingObjectError : public std::runtime_error {
public:
    explicit MissingObjectError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Engine
