// Turns a host name into addresses, bounded by a deadline and cancellable: the network
// clients above the engine ask their names through it, and the platform layer answers
// (c-ares on the desktop). Blocking; implementations are safe to call from any thread,
// from several at once.
#pragma once

#include "engine/NameLookupResult.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace Engine {

class INameLookup {
public:
    virtual ~INameLookup() = default;

    // The addresses of `host` with `port`. Returns by `deadline` (TimedOut) and within a few
    // tens of milliseconds of `cancel` turning true (Cancelled); `cancel` may be null, and
    // may be set from any thread.
    virtual NameLookupResult Resolve(const std::string& host, std::uint16_t port,
                                     std::chrono::steady_clock::time_point deadline,
                                     const std::atomic<bool>* cancel) const = 0;
};

}  // namespace Engine
