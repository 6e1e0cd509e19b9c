// A URL authority split into host and port.
#include "engine/UrlAuthority.h"

namespace Engine {

// Reads a bracketed host up to its ] first, so the colons inside an IPv6 address are not taken for
// the port's; other text is cut at its last colon.
bool UrlAuthority::Split(std::string authority, std::string& host, std::string& port,
                         std::string& error) {
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            error = "unclosed [ in the host";
            return false;
        }
        host = authority.substr(1, close - 1);
        authority.erase(0, close + 1);
        if (!authority.empty() && authority.front() != ':') {
            error = "junk after the host";
            return false;
        }
        // "[::1]:80" has ":80" left here, which gives port "80".
        port = authority.empty() ? "" : authority.substr(1);
        return true;
    }
    const std::size_t colon = authority.rfind(':');
    // Without a colon, npos makes substr take the whole text.
    host = authority.substr(0, colon);
    port = colon == std::string::npos ? "" : authority.substr(colon + 1);
    return true;
}

}  // namespace Engine
