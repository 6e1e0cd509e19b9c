// The error of a bus handler that failed: it wraps what the handler threw, which stays
// reachable as the nested exception (std::rethrow_if_nested).
#pragma once

#include <stdexcept>
#include <string>

namespace TesselCommon {

class EventInvocationError : public std::runtime_error {
public:
    explicit EventInvocationError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace TesselCommon
