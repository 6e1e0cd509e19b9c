// URL parsing and the handshake's target.
#include "server/socketio/ServerUrl.h"

#include "engine/UrlAuthority.h"

#include <fmt/format.h>

#include <algorithm>

namespace SocketIo {
namespace {

// ASCII only and independent of the locale, which is enough for the URL schemes compared here.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `s` is lowered, so `prefix` must be given in lower case or it never matches.
bool StartsWithIgnoreCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

std::optional<ServerUrl> ServerUrl::Parse(const std::string& text, std::string& error) {
    ServerUrl url;
    std::size_t skip = 0;
    if (StartsWithIgnoreCase(text, "https://")) {
        url.tls = true;
        skip = 8;
    } else if (StartsWithIgnoreCase(text, "wss://")) {
        url.tls = true;
        skip = 6;
    } else if (StartsWithIgnoreCase(text, "http://")) {
        skip = 7;
    } else if (StartsWithIgnoreCase(text, "ws://")) {
        skip = 5;
    } else {
        error = "not an http://, https://, ws:// or wss:// URL";
        return std::nullopt;
    }
    std::string rest = text.substr(skip);
    // The fragment goes first, so that a slash, question mark or @ inside it cannot influence the
    // splits below.
    if (const std::size_t hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    // The authority ends at a slash or a question mark, since a query may follow the host
    // directly: host:8443?x=1 gives the authority host:8443 and the rest ?x=1. With neither, the
    // whole text is the authority.
    const std::size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    std::string pathAndQuery = slash == std::string::npos ? "" : rest.substr(slash);
    // Only the authority is searched; an @ in the path or query is allowed.
    if (authority.find('@') != std::string::npos) {
        error = "the URL carries user info, which is refused (it would reach logs)";
        return std::nullopt;
    }
    std::string portText;
    if (!Engine::UrlAuthority::Split(std::move(authority), url.host, portText, error))
        return std::nullopt;
    // The colon is in the list for IPv6 hosts.
    if (url.host.empty() ||
        url.host.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:") !=
            std::string::npos) {
        error = "no host, or a host with characters no host name has";
        return std::nullopt;
    }
    if (portText.empty()) {
        url.port = url.tls ? 443 : 80;
    } else {
        // The length and digit tests run before stoi, which therefore cannot throw. 65536 and 0
        // are refused, while 00080 is read as 80.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(portText) == 0 || std::stoi(portText) > 65535) {
            error = "a port that is not a number from 1 to 65535";
            return std::nullopt;
        }
        url.port = static_cast<std::uint16_t>(std::stoi(portText));
    }
    const std::size_t question = pathAndQuery.find('?');
    url.path = pathAndQuery.substr(0, question);
    if (question != std::string::npos) url.query = pathAndQuery.substr(question + 1);
    // Only a missing path gets the default; a URL ending in a single slash keeps "/" as its path.
    if (url.path.empty()) url.path = "/socket.io/";
    // Path and query go into the request target as they are, where a space or line break would end
    // it early.
    for (char c : url.path + url.query) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            error = "the path holds spaces or control characters";
            return std::nullopt;
        }
    }
    return url;
}

// Works on the raw text, not on a parsed URL, so it can also show a URL that Parse refuses.
std::string ServerUrl::ForLog(const std::string& url) {
    std::string shown = url;
    if (const std::size_t scheme = shown.find("://"); scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t end = std::min(shown.find_first_of("/?#", start), shown.size());
        if (end > start) {
            // The last @ before the end of the authority counts, so a password that itself holds
            // an @ is removed whole: u:p@q@host becomes host. The search starts at end - 1 to
            // leave out any @ in the path.
            if (const std::size_t at = shown.rfind('@', end - 1);
                at != std::string::npos && at >= start)
                shown.erase(start, at + 1 - start);
        }
    }
    const std::size_t cut = shown.find_first_of("?#");
    return cut == std::string::npos ? shown : shown.substr(0, cut) + "?...";
}

std::string ServerUrl::Encode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The unsigned value keeps the shift below within HEX's sixteen digits. A space becomes
        // %20, and the bytes C3 A9 become %C3%A9.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(HEX[b >> 4]);
            out.push_back(HEX[b & 15]);
        }
    }
    return out;
}

std::string ServerUrl::HandshakeTarget(const std::map<std::string, std::string>& extra) const {
    std::string target = path + "?EIO=4&transport=websocket";
    // The URL's own query is appended as written, because encoding it again would double its
    // percent signs.
    if (!query.empty()) target += "&" + query;
    for (const auto& [key, value] : extra) target += "&" + Encode(key) + "=" + Encode(value);
    return target;
}

// A colon in the host can only mean IPv6, since the port is kept separately. Port 443 is left out
// with TLS, but written as :443 without it.
std::string ServerUrl::HostHeader() const {
    std::string header = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != (tls ? 443 : 80)) header += fmt::format(":{}", port);
    return header;
}

}  // namespace SocketIo
