// The name lookup that needs no name server: numeric IPv4 and IPv6 addresses, and
// `localhost` with the names under it (the loopback addresses, RFC 6761). Every other name
// is NotFound. What a network client uses when the platform gave it no lookup.
#pragma once

#include "engine/INameLookup.h"

#include <optional>

namespace Engine {

class LoopbackNameLookup final : public INameLookup {
public:
    NameLookupResult Resolve(const std::string& host, std::uint16_t port,
                             std::chrono::steady_clock::time_point deadline,
                             const std::atomic<bool>* cancel) const override;

    // The answer for a numeric address or a localhost name; none for any other name, which
    // a name server has to answer. Any thread.
    static std::optional<NameLookupResult> TryResolve(const std::string& host, std::uint16_t port);
};

}  // namespace Engine
