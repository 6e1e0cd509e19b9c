// The endpoint of a Socket.IO client: the parts of its URL, the handshake's request target,
// and the URL as a log line may show it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace SocketIo {

class ServerUrl {
public:
    // http://, https://, ws:// or wss://, host (IPv6 in brackets), optional port, path
    // (default "/socket.io/") and query. None, with `error` set, for anything else or a URL
    // that carries user info.
    static std::optional<ServerUrl> Parse(const std::string& text, std::string& error);

    // `url` without user info, query and fragment, which may carry tokens.
    static std::string ForLog(const std::string& url);

    // `text` as a URI component: every byte but the unreserved ones percent-encoded.
    static std::string Encode(std::string_view text);

    // The handshake's target: path?EIO=4&transport=websocket, then the URL's own query, then
    // `extra` (each key and value encoded).
    std::string HandshakeTarget(const std::map<std::string, std::string>& extra) const;
    // The Host header's value: host, in brackets when IPv6, and the port when not the
    // scheme's default.
    std::string HostHeader() const;

    bool IsTls() const { return tls; }
    const std::string& GetHost() const { return host; }
    std::uint16_t GetPort() const { return port; }

private:
    bool tls = false;
    std::string host;
    std::uint16_t port = 0;
    std::string path;
    std::string query;  // the URL's own, without '?'
};

}  // namespace SocketIo
