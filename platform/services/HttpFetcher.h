// Fetches one document over http:// or https:// (Boost.Beast over Asio, OpenSSL): TLS
// verifies the server's certificate chain against the system's trust store (and an extra
// CA file when given) and its name against the URL's host; the whole fetch, name lookups
// and redirects included, has one time limit; redirects are bounded and never go from
// https to http; the body has a size limit. Blocking: call it on a worker thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace Platform {

struct HttpFetchOptions {
    std::chrono::milliseconds timeout{10000};
    int maxRedirects = 5;
    std::size_t maxBytes = 256 * 1024;
    // Trusted besides the system's store (a private server's CA); empty: the system's only.
    std::filesystem::path extraCaFile;
    // The name servers to ask (NameLookupOptions::nameServers); empty: the system's.
    std::string nameServers;
};

struct HttpFetchResult {
    bool ok = false;
    std::string body;   // when ok
    std::string error;  // when not: what went wrong, for a log line (after the URL asked for)
    std::string finalUrl;
};

class HttpFetcher {
public:
    // `cancel`, when given, is polled: once it is true the fetch ends as failed within a few
    // tens of milliseconds, a name lookup in progress included.
    static HttpFetchResult Fetch(const std::string& url, const HttpFetchOptions& options,
                                 const std::atomic<bool>* cancel = nullptr);
    // `url` for a log line: without its user info, query and fragment, which may carry
    // credentials and keys.
    static std::string ForLog(const std::string& url);
};

}  // namespace Platform
