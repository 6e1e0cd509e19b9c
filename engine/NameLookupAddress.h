// One address a name lookup found: numeric text and the port asked for.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

struct NameLookupAddress {
    std::string address;  // numeric, "192.0.2.1" or "2001:db8::1"
    std::uint16_t port = 0;
};

}  // namespace Engine
