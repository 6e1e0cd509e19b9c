// The HTTP(S) client of the remote configuration: one GET, followed through redirects.
#include "platform/services/HttpFetcher.h"

#include "engine/UrlAuthority.h"
#include "platform/services/NameLookup.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/version.hpp>

#include <fmt/format.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Platform {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Fetches one document by GET over http or https and follows redirects until a 200 answer, a
// failure, the deadline or a cancel. HttpFetcher::Fetch drives the loop: ParseUrl checks and
// splits the current URL, an Exchange performs one request on its own connection, and Resolve
// turns a redirect's Location into the next URL, which goes through ParseUrl again. One deadline
// and one cancel flag cover all the hops, name lookup included. Inside an Exchange the asio
// callbacks and the polling loop in Run share `done` and `failure`, on the calling thread.
struct Url {
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};

// Folds ASCII letters only, so the result does not depend on the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoreCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != prefix[i]) return false;
    return true;
}

// The port a URL that names none means, and that its Host header then leaves out.
const char* DefaultPort(bool tls) {
    return tls ? "443" : "80";
}

// http[s]://host[:port][/target]; IPv6 hosts in brackets. No user info: a URL that carries
// credentials would put them in logs.
std::optional<Url> ParseUrl(const std::string& text, std::string& error) {
    Url url;
    std::string rest;
    if (StartsWithIgnoreCase(text, "https://")) {
        url.tls = true;
        rest = text.substr(8);
    } else if (StartsWithIgnoreCase(text, "http://")) {
        rest = text.substr(7);
    } else {
        error = "not an http:// or https:// URL";
        return std::nullopt;
    }
    // The authority ends at the first of these even without a path: "host:8080?x=1" gives the
    // authority "host:8080" and the target "?x=1", which becomes "/?x=1" below. With none of them,
    // `slash` is npos and substr takes the whole rest.
    const std::size_t slash = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, slash);
    url.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (const std::size_t hash = url.target.find('#'); hash != std::string::npos)
        url.target.resize(hash);
    // Also covers a target that was only a fragment: "#top" is cut to nothing above and becomes
    // "/".
    if (url.target.empty() || url.target.front() != '/') url.target.insert(0, "/");
    if (authority.find('@') != std::string::npos) {
        error =
            "the URL carries credentials (a user name or password) and is refused; give the source "
            "without them";
        return std::nullopt;
    }
    if (!Engine::UrlAuthority::Split(std::move(authority), url.host, url.port, error))
        return std::nullopt;
    // Filled in before the port check below, which hands the text to std::stoi and so needs at
    // least one digit.
    if (url.port.empty()) url.port = DefaultPort(url.tls);
    // Only what a host name or address holds, and a target without spaces or control
    // characters: nothing from the URL can reshape the request.
    if (url.host.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:") !=
        std::string::npos) {
        error = "the host holds characters no host name has";
        return std::nullopt;
    }
    for (char c : url.target) {
        // The cast matters where char is signed: without it bytes from 0x80 up would be negative
        // and count as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            error = "the path holds spaces or control characters";
            return std::nullopt;
        }
    }
    // The order protects std::stoi, which throws on text without digits or out of range: by the
    // time it runs, the port is one to five digits, at most 99999, which fits an int. 65535 passes
    // and 65536 is refused.
    if (url.host.empty() || url.port.find_first_not_of("0123456789") != std::string::npos ||
        url.port.size() > 5 || std::stoi(url.port) > 65535) {
        error = "no host, or a port that is not a number";
        return std::nullopt;
    }
    return url;
}

// The next URL of a redirect: absolute, scheme-relative ("//host/..."), or a path on the
// same server.
std::string Resolve(const Url& base, const std::string& location) {
    if (StartsWithIgnoreCase(location, "http://") || StartsWithIgnoreCase(location, "https://"))
        return location;
    // The port is always written out, even the default one, and an IPv6 host gets its brackets
    // back, so that ParseUrl can split the result again.
    const std::string origin = fmt::format(
        "{}://{}:{}", base.tls ? "https" : "http",
        base.host.find(':') != std::string::npos ? "[" + base.host + "]" : base.host, base.port);
    // Must come before the single-slash test, which "//host/..." would also pass and so be taken
    // for a path on the old server.
    if (location.starts_with("//")) return (base.tls ? "https:" : "http:") + location;
    if (location.starts_with('/')) return origin + location;
    // A relative path replaces what follows the last slash before the query. With the base target
    // "/cfg/v1.json?x=1" the search starts at the '?' (12) and finds the slash at 4, so "v2.json"
    // becomes "/cfg/v2.json". Without a query, find gives npos and rfind searches the whole
    // target.
    const std::size_t dir = base.target.rfind('/', base.target.find('?'));
    return origin + base.target.substr(0, dir + 1) + location;
}

std::string DescribeError(const beast::error_code& ec) {
    if (ec == http::error::body_limit) return "the response is larger than the size limit";
    std::string text = ec.message();
    if (ec.category() == asio::error::get_ssl_category()) {
        // OpenSSL packs the library and the reason into one code; only the reason part can be
        // compared with the SSL_R_ constants.
        const long reason = ERR_GET_REASON(static_cast<unsigned long>(ec.value()));
        if (reason == SSL_R_CERTIFICATE_VERIFY_FAILED)
            text = "the server's certificate is not trusted (" + text + ")";
    }
    return text;
}

// The most a response's status line and header fields may take; a longer header ends the
// fetch as failed before any of the body is read.
constexpr std::uint32_t MAX_HEADER_BYTES = 16 * 1024;
// How long the io_context runs between two looks at the deadline and the cancel flag: what
// a cancelled fetch may take to end.
constexpr std::chrono::milliseconds RUN_SLICE{20};

// One request and its response on a fresh connection. Runs the io_context in short slices
// so the deadline and the cancel flag are checked.
class Exchange {
public:
    // Keeps references to `url` and `options`, so both must outlive the exchange; `cancel` may be
    // null. An exchange serves one Run: afterwards `done` stays set, which is why Fetch makes a
    // new one for each hop.
    Exchange(const Url& url, const HttpFetchOptions& options,
             std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel)
        : url(url), options(options), deadline(deadline), cancel(cancel) {}

    // The response, or none with `error` set.
    std::optional<http::response<http::string_body>> Run(std::string& error) {
        // The limits have to be in place before the first read, as the parser applies them while
        // it takes in data.
        parser.emplace();
        parser->body_limit(options.maxBytes);
        parser->header_limit(MAX_HEADER_BYTES);
        request = {http::verb::get, url.target, 11};
        // The port is already split off, so a colon left in the host can only belong to an IPv6
        // address.
        const bool ipv6 = url.host.find(':') != std::string::npos;
        const bool defaultPort = url.port == DefaultPort(url.tls);
        std::string hostHeader = ipv6 ? "[" + url.host + "]" : url.host;
        if (!defaultPort) hostHeader += ":" + url.port;
        request.set(http::field::host, hostHeader);
        request.set(http::field::user_agent, "lifting-game/1 (" BOOST_BEAST_VERSION_STRING ")");
        request.set(http::field::accept, "application/json");

        // Comes before the connect because it creates `tlsStream`, whose presence decides which
        // socket is connected and whether a handshake follows. It also comes before the lookup, so
        // unusable certificates fail without any network traffic.
        if (url.tls && !SetUpTls(error)) return std::nullopt;
        std::vector<tcp::endpoint> endpoints;
        if (!Lookup(endpoints, error)) return std::nullopt;
        // Only starts the chain of connect, optional handshake, write and read; its callbacks run
        // inside run_for below. Should the lookup leave no endpoint, the connect itself completes
        // with an error.
        asio::async_connect(Socket(), endpoints,
                            [this](beast::error_code ec, const tcp::endpoint&) {
                                if (ec)
                                    return Fail("cannot connect to " + url.host + ":" + url.port +
                                                ": " + ec.message());
                                if (tlsStream)
                                    tlsStream->async_handshake(
                                        ssl::stream_base::client, [this](beast::error_code ec) {
                                            if (ec)
                                                return Fail("TLS handshake with " + url.host +
                                                            " failed: " + DescribeError(ec));
                                            Send(*tlsStream);
                                        });
                                else
                                    Send(plain);
                            });
        // Each pass looks at the cancel flag and the deadline, then lets the callbacks work for
        // one slice at most.
        while (!done) {
            if (cancel && cancel->load()) {
                Fail("cancelled");
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                // The deadline may have been used up partly by earlier redirects, so the text
                // names the whole fetch's time-out, not this exchange's share.
                Fail(fmt::format("no answer within {} ms", options.timeout.count()));
                break;
            }
            // The last slice is cut to what remains: with 5 ms left it runs 5 ms, not 20.
            io.run_for(std::min<std::chrono::steady_clock::duration>(deadline - now, RUN_SLICE));
            // An io_context stops by itself when it has no work left, and run_for then returns at
            // once; without this test the loop would spin until the deadline.
            if (io.stopped() && !done) Fail("the connection ended without an answer");
        }
        // `done` is set on success and on failure alike, so the reason's text is what tells them
        // apart.
        if (!failure.empty()) {
            error = failure;
            return std::nullopt;
        }
        return parser->release();
    }

private:
    // The host's addresses within the fetch's deadline. Asio's resolver is not used: its
    // getaddrinfo thread can be neither bounded nor cancelled, and its io_context waits for
    // it on destruction.
    bool Lookup(std::vector<tcp::endpoint>& endpoints, std::string& error) {
        // The conversion cannot throw or lose digits, because ParseUrl let through only ports up
        // to 65535.
        const Engine::NameLookupResult found =
            NameLookup::Resolve(url.host, static_cast<std::uint16_t>(std::stoi(url.port)),
                                {options.nameServers}, deadline, cancel);
        switch (found.outcome) {
            case Engine::NameLookupResult::Outcome::Found:
                break;
            case Engine::NameLookupResult::Outcome::TimedOut:
                error = fmt::format("cannot resolve {}: no answer within {} ms", url.host,
                                    options.timeout.count());
                return false;
            case Engine::NameLookupResult::Outcome::Cancelled:
                error = "cancelled";
                return false;
            default:
                error = "cannot resolve " + url.host + ": " + found.error;
                return false;
        }
        // An address that does not parse is skipped, so one bad entry does not spoil the others.
        for (const Engine::NameLookupAddress& address : found.addresses) {
            beast::error_code ec;
            const asio::ip::address ip = asio::ip::make_address(address.address, ec);
            if (!ec) endpoints.emplace_back(ip, address.port);
        }
        return true;
    }

    // The TLS stream owns a socket of its own; with TLS, `plain` is never connected.
    tcp::socket& Socket() { return tlsStream ? tlsStream->next_layer() : plain; }

    bool SetUpTls(std::string& error) {
        beast::error_code ec;
        // Without verify_peer an OpenSSL client completes the handshake whatever certificate the
        // server shows.
        context.set_verify_mode(ssl::verify_peer);
        context.set_default_verify_paths(ec);
        // Adds to the system's certificates already loaded, and does not replace them.
        if (!ec && !options.extraCaFile.empty())
            context.load_verify_file(options.extraCaFile.string(), ec);
        if (ec) {
            error = "cannot load the trusted certificates: " + ec.message();
            return false;
        }
        // Created after the context is set up, since the new SSL object takes over the context's
        // verify mode at this point.
        tlsStream.emplace(io, context);
        SSL* handle = tlsStream->native_handle();
        X509_VERIFY_PARAM* param = SSL_get0_param(handle);
        beast::error_code addressError;
        // The parsed address is dropped; only `addressError` counts, to tell an address literal
        // from a host name.
        asio::ip::make_address(url.host, addressError);
        bool named;
        if (!addressError) {
            // An address is compared with the certificate's IP entries. No server name is sent, as
            // that TLS extension carries host names only.
            named = X509_VERIFY_PARAM_set1_ip_asc(param, url.host.c_str()) == 1;
        } else {
            // Refuses wildcards that cover part of a label, such as "f*"; a "*" standing for a
            // whole label still matches.
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            // Two separate needs: the first call makes verification match the certificate's name,
            // since a valid chain alone would also admit another host's certificate; the second
            // tells a server with several hosts which certificate to present.
            named = X509_VERIFY_PARAM_set1_host(param, url.host.c_str(), url.host.size()) == 1 &&
                    SSL_set_tlsext_host_name(handle, url.host.c_str()) == 1;
        }
        if (!named) {
            error = "cannot set the name to verify the server against";
            return false;
        }
        return true;
    }

    // The request and its response over `stream`, the plain socket or the TLS stream over
    // it: once connected, both take this one path.
    template <typename Stream>
    void Send(Stream& stream) {
        // The callbacks run one after another: write, header, body. The asynchronous operations
        // keep references to `request`, `buffer`, `parser` and the stream, which is why these are
        // members and not locals.
        auto onWrite = [this, &stream](beast::error_code ec, std::size_t) {
            if (ec) return Fail("sending the request failed: " + ec.message());
            auto onRead = [this](beast::error_code ec, std::size_t) {
                if (ec) return Fail("reading the response failed: " + DescribeError(ec));
                if (parser->get().body().size() > options.maxBytes)
                    return Fail(DescribeError(http::error::body_limit));
                // The io_context is not stopped here: with the read finished it has no work left,
                // so run_for returns and the loop in Run sees `done`.
                done = true;
            };
            // The header first: a declared length past the limit ends the fetch before any
            // of the body is read.
            auto onHeader = [this, &stream, onRead](beast::error_code ec, std::size_t) {
                if (ec) return Fail("reading the response failed: " + DescribeError(ec));
                // A chunked response declares no length and passes this test; the parser's body
                // limit then ends it during the body read.
                if (parser->content_length() && *parser->content_length() > options.maxBytes)
                    return Fail(DescribeError(http::error::body_limit));
                // Must use the same `buffer` as the header read, which may already have taken in
                // the start of the body.
                http::async_read(stream, buffer, *parser, onRead);
            };
            http::async_read_header(stream, buffer, *parser, onHeader);
        };
        http::async_write(stream, request, onWrite);
    }

    // The first reason wins, so a later failure cannot hide the cause. Stopping the io_context
    // makes run_for return without waiting out its slice; callbacks still pending are then not
    // run.
    void Fail(std::string reason) {
        if (failure.empty()) failure = std::move(reason);
        done = true;
        io.stop();
    }

    const Url& url;
    const HttpFetchOptions& options;
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* cancel;
    // Declared before the sockets and the TLS stream because members are destroyed in reverse
    // order, and those must go while their io_context still exists.
    asio::io_context io;
    ssl::context context{ssl::context::tls_client};
    tcp::socket plain{io};
    std::optional<ssl::stream<tcp::socket>> tlsStream;
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
    std::optional<http::response_parser<http::string_body>> parser;
    bool done = false;
    std::string failure;
};

}  // namespace

std::string HttpFetcher::ForLog(const std::string& url) {
    std::string shown = url;
    // User info ends at the authority's last '@', as ParseUrl reads it.
    if (const std::size_t scheme = shown.find("://"); scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        // With no delimiter after the authority, find_first_of gives npos and the minimum turns it
        // into the text's length.
        const std::size_t end = std::min(shown.find_first_of("/?#", start), shown.size());
        if (const std::size_t at = shown.rfind('@', end - 1);
            at != std::string::npos && at >= start)
            shown.erase(start, at + 1 - start);
    }
    const std::size_t cut = shown.find_first_of("?#");
    return cut == std::string::npos ? shown : shown.substr(0, cut) + "?...";
}

HttpFetchResult HttpFetcher::Fetch(const std::string& firstUrl, const HttpFetchOptions& options,
                                   const std::atomic<bool>* cancel) {
    HttpFetchResult result;
    // Set once, before the loop, so a chain of redirects cannot stretch the time-out.
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    std::string current = firstUrl;
    bool wasTls = false;
    for (int redirects = 0;; ++redirects) {
        std::string error;
        const std::optional<Url> url = ParseUrl(current, error);
        if (!url) {
            // The caller names the URL it asked for; a redirect's target is named here.
            result.error =
                redirects == 0 ? error : "the redirect to " + ForLog(current) + ": " + error;
            return result;
        }
        // The other direction, from http to https, is allowed; once a hop has used TLS, all later
        // ones must.
        if (wasTls && !url->tls) {
            result.error = "a redirect from https to plain http was refused: " + ForLog(current);
            return result;
        }
        wasTls = url->tls;
        Exchange exchange(*url, options, deadline, cancel);
        std::optional<http::response<http::string_body>> response = exchange.Run(error);
        if (!response) {
            result.error = error;
            return result;
        }
        const unsigned status = response->result_int();
        // Other 3xx codes, such as 304, are not followed and end as errors at the status test
        // below.
        if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
            const auto location = response->find(http::field::location);
            if (location == response->end()) {
                result.error = fmt::format("redirect {} without a Location", status);
                return result;
            }
            // `redirects` counts those already followed: with a limit of 5, the sixth request may
            // still answer, but a redirect from it fails the fetch.
            if (redirects >= options.maxRedirects) {
                result.error = fmt::format("more than {} redirects", options.maxRedirects);
                return result;
            }
            // The location is copied out because `response` ends with this pass of the loop.
            current = Resolve(*url, std::string(location->value()));
            continue;
        }
        // Other success codes, such as 204, count as failures too, since the caller needs a
        // document.
        if (status != 200) {
            result.error = fmt::format("the server answered HTTP {} {}", status,
                                       std::string(response->reason()));
            return result;
        }
        result.ok = true;
        result.body = std::move(response->body());
        result.finalUrl = current;
        return result;
    }
}

}  // namespace Platform
