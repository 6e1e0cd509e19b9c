// Numeric addresses and localhost, answered without asking anyone.
#include "engine/LoopbackNameLookup.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Engine {
namespace {

// The address as its canonical text, when `host` is a numeric IPv4 or IPv6 address.
std::optional<std::string> NumericAddress(const std::string& host) {
    char text[INET6_ADDRSTRLEN] = {};
    in_addr v4;
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1 && inet_ntop(AF_INET, &v4, text, sizeof text))
        return std::string(text);
    in6_addr v6;
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1 && inet_ntop(AF_INET6, &v6, text, sizeof text))
        return std::string(text);
    return std::nullopt;
}

// `localhost` and the names under it always mean this machine, whatever the hosts file or a
// name server would say.
bool IsLocalhost(const std::string& host) {
    std::string name = host;
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name.ends_with('.')) name.pop_back();
    return name == "localhost" || name.ends_with(".localhost");
}

}  // namespace

std::optional<NameLookupResult> LoopbackNameLookup::TryResolve(const std::string& host,
                                                               std::uint16_t port) {
    NameLookupResult found;
    found.outcome = NameLookupResult::Outcome::Found;
    if (const std::optional<std::string> numeric = NumericAddress(host)) {
        found.addresses.push_back({*numeric, port});
        return found;
    }
    if (IsLocalhost(host)) {
        found.addresses = {{"127.0.0.1", port}, {"::1", port}};
        return found;
    }
    return std::nullopt;
}

NameLookupResult LoopbackNameLookup::Resolve(const std::string& host, std::uint16_t port,
                                             std::chrono::steady_clock::time_point,
                                             const std::atomic<bool>*) const {
    if (std::optional<NameLookupResult> found = TryResolve(host, port)) return *found;
    NameLookupResult result;
    result.outcome = NameLookupResult::Outcome::NotFound;
    result.error = "no name server to ask (only numeric addresses and localhost resolve here)";
    return result;
}

}  // namespace Engine
