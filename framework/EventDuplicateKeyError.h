// The error of adding a name that is already taken: a component binding a second handler
// under one message name, or two event classes declaring the same message name.
#pragma once

#include <stdexcept>
#include <string>

namespace TesselCommon {

class EventDuplicateKeyError : public std::invalid_argument {
public:
    explicit EventDuplicateKeyError(const std::string& message) : std::invalid_argument(message) {}
};

}  // namespace TesselCommon
