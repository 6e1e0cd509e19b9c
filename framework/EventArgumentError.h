// The error of a bus operation given an argument it cannot use: an event that declares no
// message name, or an event that a handler's parameter does not accept.
#pragma once

#include <stdexcept>
#include <string>

namespace TesselCommon {

class EventArgumentError : public std::invalid_argument {
public:
    explicit EventArgumentError(const std::string& message) : std::invalid_argument(message) {}
};

}  // namespace TesselCommon
