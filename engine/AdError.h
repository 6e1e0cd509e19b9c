// A mediation service's failure: its numeric code and, when the service has one, the code's
// name. Log lines show the name, or the number when there is none.
#pragma once

#include <string>

namespace Engine {

struct AdError {
    int code = 0;
    std::string name;

    std::string Describe() const { return name.empty() ? std::to_string(code) : name; }
};

}  // namespace Engine
