// Engine::INameLookup over the c-ares lookup.
#include "platform/services/CaresNameLookup.h"

#include <utility>

namespace Platform {

CaresNameLookup::CaresNameLookup(NameLookupOptions options) : options(std::move(options)) {}

Engine::NameLookupResult CaresNameLookup::Resolve(const std::string& host, std::uint16_t port,
                                                  std::chrono::steady_clock::time_point deadline,
                                                  const std::atomic<bool>* cancel) const {
    return NameLookup::Resolve(host, port, options, deadline, cancel);
}

}  // namespace Platform
