// The host and port of a URL's authority ("host", "host:port", "[v6]", "[v6]:port"), shared
// by the programs' URL readers (the HTTP fetch, the game server's client).
#pragma once

#include <string>

namespace Engine {

class UrlAuthority {
public:
    // Splits `authority` (no user info) into `host` (without brackets) and `port` (empty
    // when none is given). False with `error` set for an unclosed bracket or text after it
    // that is not ":port". The parts are not checked further.
    static bool Split(std::string authority, std::string& host, std::string& port,
                      std::string& error);
};

}  // namespace Engine
