// The built-in name lookup: numeric addresses in canonical form and the localhost names
// answer at once; any other name is not found, with a reason, and no name server is asked.
#include "engine/LoopbackNameLookup.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(LoopbackNameLookupTest, AddressesAndLocalhostResolveOtherNamesDoNot) {
    using Outcome = NameLookupResult::Outcome;
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"127.0.0.1", {"127.0.0.1"}},
        {"192.0.2.7", {"192.0.2.7"}},
        {"0:0:0:0:0:0:0:1", {"::1"}},
        {"localhost", {"127.0.0.1", "::1"}},
        {"LOCALHOST.", {"127.0.0.1", "::1"}},
        {"game.localhost", {"127.0.0.1", "::1"}},
        {"example.com", {}},
        {"localhost.example.com", {}},
        {"", {}},
    };
    const LoopbackNameLookup lookup;
    for (const auto& [host, expected] : cases) {
        SCOPED_TRACE(host);
        const NameLookupResult result =
            lookup.Resolve(host, 8888, std::chrono::steady_clock::now(), nullptr);
        std::vector<std::string> found;
        for (const NameLookupAddress& a : result.addresses) {
            found.push_back(a.address);
            EXPECT_EQ(a.port, 8888);
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(result.outcome, expected.empty() ? Outcome::NotFound : Outcome::Found);
        if (expected.empty()) {
            EXPECT_FALSE(result.error.empty());
        }
    }
}

}  // namespace
}  // namespace Engine
