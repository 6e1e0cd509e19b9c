// Turns a host name into addresses with c-ares, bounded by a deadline and cancellable from
// another thread: a name server that never answers costs no more than the caller's time
// limit, and nothing is left running once a lookup returns (unlike a resolver thread
// blocked in getaddrinfo). Blocking: call it on a worker thread.
#pragma once

#include "engine/NameLookupResult.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace Platform {

struct NameLookupOptions {
    // The name servers to ask, "address[:port]" separated by commas ("127.0.0.1:5353",
    // "[::1]:53"); empty: the system's (/etc/resolv.conf).
    std::string nameServers;
};

class NameLookup {
public:
    // The addresses of `host` with `port`. A numeric IPv4 or IPv6 address, and `localhost`
    // with the names under it (the loopback addresses), answer at once without asking a
    // name server; other names are looked up in /etc/hosts, then asked of the name servers.
    // Returns by `deadline` (TimedOut) and within a few tens of milliseconds of `cancel`
    // turning true (Cancelled); `cancel` may be set from any thread.
    static Engine::NameLookupResult Resolve(const std::string& host, std::uint16_t port,
                                            const NameLookupOptions& options,
                                            std::chrono::steady_clock::time_point deadline,
                                            const std::atomic<bool>* cancel = nullptr);
};

}  // namespace Platform
