// Name lookups on a c-ares channel of their own, driven by poll() on the calling thread in
// short slices so that the deadline and the cancel flag are seen promptly.
#include "platform/services/NameLookup.h"

#include "engine/LoopbackNameLookup.h"

#include <ares.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace Platform {
namespace {

using Clock = std::chrono::steady_clock;
using Engine::NameLookupResult;
using Outcome = NameLookupResult::Outcome;

// How long one wait may last before the cancel flag is looked at again.
constexpr std::chrono::milliseconds CANCEL_CHECK{20};
// c-ares' own schedule inside the caller's deadline: a lost datagram is asked again after
// two seconds rather than c-ares' default five.
constexpr int TRY_TIMEOUT_MS = 2000;
constexpr int TRIES = 3;

// What the query's callback learnt. Outlives the channel: destroying the channel runs the
// callbacks of queries still pending.
struct Query {
    std::uint16_t port = 0;
    bool done = false;
    NameLookupResult result;
};

void OnAnswer(void* arg, int status, int /*timeouts*/, ares_addrinfo* answer) {
    Query& query = *static_cast<Query*>(arg);
    query.done = true;
    NameLookupResult& result = query.result;
    if (status == ARES_SUCCESS && answer) {
        for (const ares_addrinfo_node* node = answer->nodes; node; node = node->ai_next) {
            char text[INET6_ADDRSTRLEN] = {};
            const void* address = nullptr;
            if (node->ai_family == AF_INET)
                address = &reinterpret_cast<const sockaddr_in*>(node->ai_addr)->sin_addr;
            else if (node->ai_family == AF_INET6)
                address = &reinterpret_cast<const sockaddr_in6*>(node->ai_addr)->sin6_addr;
            if (address && inet_ntop(node->ai_family, address, text, sizeof text))
                result.addresses.push_back({text, query.port});
        }
    }
    if (answer) ares_freeaddrinfo(answer);
    if (!result.addresses.empty()) {
        result.outcome = Outcome::Found;
        return;
    }
    switch (status) {
        case ARES_SUCCESS:
        case ARES_ENOTFOUND:
        case ARES_ENODATA:
        case ARES_ENONAME:
            result.outcome = Outcome::NotFound;
            result.error = "no such host";
            break;
        case ARES_ETIMEOUT:
            result.outcome = Outcome::TimedOut;
            result.error = "no answer from the name server";
            break;
        case ARES_ECANCELLED:
        case ARES_EDESTRUCTION:
            result.outcome = Outcome::Cancelled;
            result.error = "cancelled";
            break;
        default:
            result.outcome = Outcome::Failed;
            result.error = fmt::format("the name lookup failed: {}", ares_strerror(status));
    }
}

struct ChannelDeleter {
    void operator()(ares_channeldata* channel) const { ares_destroy(channel); }
};
using Channel = std::unique_ptr<ares_channeldata, ChannelDeleter>;

NameLookupResult Failure(Outcome outcome, std::string error) {
    NameLookupResult result;
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

// A channel that reads the hosts file first, then asks the name servers.
Channel OpenChannel(const NameLookupOptions& options, std::string& error) {
    static const int libraryStatus = ares_library_init(ARES_LIB_INIT_ALL);
    if (libraryStatus != ARES_SUCCESS) {
        error = fmt::format("c-ares did not start: {}", ares_strerror(libraryStatus));
        return nullptr;
    }
    char lookups[] = "fb";
    ares_options settings{};
    settings.lookups = lookups;
    settings.timeout = TRY_TIMEOUT_MS;
    settings.tries = TRIES;
    ares_channel raw = nullptr;
    const int status =
        ares_init_options(&raw, &settings, ARES_OPT_LOOKUPS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES);
    if (status != ARES_SUCCESS) {
        error = fmt::format("cannot start a name lookup: {}", ares_strerror(status));
        return nullptr;
    }
    Channel channel(raw);
    if (!options.nameServers.empty()) {
        const int set = ares_set_servers_ports_csv(channel.get(), options.nameServers.c_str());
        if (set != ARES_SUCCESS) {
            error = fmt::format("the name servers '{}' are not a list of addresses: {}",
                                options.nameServers, ares_strerror(set));
            return nullptr;
        }
    }
    return channel;
}

// Waits for the channel's sockets or its next retry, at most `limit`, and lets c-ares
// handle what happened. False when waiting itself failed.
bool Drive(ares_channel channel, std::chrono::milliseconds limit, std::string& error) {
    ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
    const int bits = ares_getsock(channel, sockets, ARES_GETSOCK_MAXNUM);
    pollfd fds[ARES_GETSOCK_MAXNUM];
    nfds_t count = 0;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
        short events = 0;
        if (ARES_GETSOCK_READABLE(bits, i)) events |= POLLIN;
        if (ARES_GETSOCK_WRITABLE(bits, i)) events |= POLLOUT;
        if (events) fds[count++] = {sockets[i], events, 0};
    }
    timeval most{static_cast<time_t>(limit.count() / 1000),
                 static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    timeval next;
    const timeval* wait = ares_timeout(channel, &most, &next);
    const int waitMs = static_cast<int>(wait->tv_sec * 1000 + (wait->tv_usec + 999) / 1000);
    if (poll(fds, count, waitMs) < 0 && errno != EINTR) {
        error = fmt::format("waiting for the name server failed: {}", std::strerror(errno));
        return false;
    }
    bool any = false;
    for (nfds_t i = 0; i < count; ++i) {
        if (!fds[i].revents) continue;
        any = true;
        const bool readable = fds[i].revents & (POLLIN | POLLERR | POLLHUP);
        const bool writable = fds[i].revents & POLLOUT;
        ares_process_fd(channel, readable ? fds[i].fd : ARES_SOCKET_BAD,
                        writable ? fds[i].fd : ARES_SOCKET_BAD);
    }
    // Nothing arrived: c-ares still has its time-outs and retries to run.
    if (!any) ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
    return true;
}

}  // namespace

NameLookupResult NameLookup::Resolve(const std::string& host, std::uint16_t port,
                                     const NameLookupOptions& options, Clock::time_point deadline,
                                     const std::atomic<bool>* cancel) {
    if (std::optional<NameLookupResult> found = Engine::LoopbackNameLookup::TryResolve(host, port))
        return *found;

    Query query;  // before the channel, which may call back as it goes
    query.port = port;
    std::string error;
    Channel channel = OpenChannel(options, error);
    if (!channel) return Failure(Outcome::Failed, error);
    ares_addrinfo_hints hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = ARES_AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    ares_getaddrinfo(channel.get(), host.c_str(), service.c_str(), &hints, OnAnswer, &query);

    while (!query.done) {
        std::optional<NameLookupResult> ended;
        const auto now = Clock::now();
        if (cancel && cancel->load())
            ended = Failure(Outcome::Cancelled, "cancelled");
        else if (now >= deadline)
            ended = Failure(Outcome::TimedOut, "no answer from the name server in time");
        else if (const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
                 !Drive(channel.get(), std::min(left, CANCEL_CHECK), error))
            ended = Failure(Outcome::Failed, error);
        if (ended) {
            // Ends the query now (its callback runs here) so nothing of it outlives the call.
            ares_cancel(channel.get());
            return *ended;
        }
    }
    return query.result;
}

}  // namespace Platform
