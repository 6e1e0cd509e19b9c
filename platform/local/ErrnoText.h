// The system's words for an errno value, for the log lines of the local file back ends.
#pragma once

#include <string>
#include <system_error>

namespace Platform {

inline std::string ErrnoText(int error) {
    return std::system_category().message(error);
}

}  // namespace Platform
