// The platform's name lookup behind Engine::INameLookup: c-ares with its own deadline and
// cancel flag (NameLookup::Resolve), asking the configured name servers.
#pragma once

#include "engine/INameLookup.h"
#include "platform/services/NameLookup.h"

namespace Platform {

class CaresNameLookup final : public Engine::INameLookup {
public:
    explicit CaresNameLookup(NameLookupOptions options = {});

    Engine::NameLookupResult Resolve(const std::string& host, std::uint16_t port,
                                     std::chrono::steady_clock::time_point deadline,
                                     const std::atomic<bool>* cancel) const override;

private:
    NameLookupOptions options;
};

}  // namespace Platform
