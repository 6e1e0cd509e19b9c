// What a name lookup answered: the addresses found, or why there are none.
#pragma once

#include "engine/NameLookupAddress.h"

#include <string>
#include <vector>

namespace Engine {

struct NameLookupResult {
    enum class Outcome { Found, NotFound, TimedOut, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::vector<NameLookupAddress> addresses;  // when Found, never empty
    std::string error;                         // when not: what went wrong, for a log line
};

}  // namespace Engine
