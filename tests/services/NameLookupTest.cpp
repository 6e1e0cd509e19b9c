// Name lookups against name servers started here on 127.0.0.1: answers, unknown names,
// a server that never answers, cancellation from another thread, and the hosts that need
// no name server at all.
#include "platform/services/CaresNameLookup.h"
#include "platform/services/NameLookup.h"

#include "support/TestNameServer.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace Engine {
namespace {

using Testing::TestNameServer;
using Outcome = Engine::NameLookupResult::Outcome;
using namespace std::chrono_literals;

// Keeps the order of the result and drops the ports, so comparing with a list also checks which
// address comes first.
std::vector<std::string> Addresses(const Engine::NameLookupResult& result) {
    std::vector<std::string> texts;
    for (const Engine::NameLookupAddress& a : result.addresses) texts.push_back(a.address);
    return texts;
}

// Asks only the given server, with port 8080. The limit becomes a fixed point in time at the call.
// Without a cancel flag the lookup can end only by an answer, a failure or the deadline; a flag
// that is passed must outlive the call.
Engine::NameLookupResult Resolve(const std::string& host, const TestNameServer& server,
                                 std::chrono::milliseconds limit = 5000ms,
                                 const std::atomic<bool>* cancel = nullptr) {
    return Platform::NameLookup::Resolve(host, 8080, {server.Address()},
                                         std::chrono::steady_clock::now() + limit, cancel);
}

// The server never answers, so a host that was wrongly sent to it could not come back as Found.
// The cases cover a long IPv6 form returned in its short one, and localhost in mixed case, with a
// trailing dot and as a parent domain.
TEST(NameLookupTest, AddressesAndLocalhostNeedNoNameServer) {
    const TestNameServer silent(TestNameServer::Mode::Silent);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"127.0.0.1", {"127.0.0.1"}},         {"::1", {"::1"}},
        {"0:0:0:0:0:0:0:1", {"::1"}},         {"localhost", {"127.0.0.1", "::1"}},
        {"LocalHost.", {"127.0.0.1", "::1"}}, {"api.localhost", {"127.0.0.1", "::1"}},
    };
    for (const auto& [host, expected] : cases) {
        SCOPED_TRACE(host);
        const Engine::NameLookupResult result = Resolve(host, silent);
        // Fatal, because front() on an empty address list would be undefined.
        ASSERT_EQ(result.outcome, Outcome::Found) << result.error;
        EXPECT_EQ(Addresses(result), expected);
        EXPECT_EQ(result.addresses.front().port, 8080);
    }
    // All the cases share this server, so a single stray query from any of them shows here.
    EXPECT_EQ(silent.GetQueryCount(), 0) << "no name server was asked";
}

// The name is registered in lower case and asked in mixed case, so the match must ignore case. A
// name the server does not know gives NotFound, which callers can tell apart from a timeout or a
// failure.
TEST(NameLookupTest, NamesAreAskedOfTheConfiguredServer) {
    TestNameServer server;
    server.Add("config.test", "127.0.0.2");
    const Engine::NameLookupResult found = Resolve("Config.TEST", server);
    ASSERT_EQ(found.outcome, Outcome::Found) << found.error;
    EXPECT_EQ(Addresses(found), std::vector<std::string>{"127.0.0.2"});
    EXPECT_EQ(found.addresses.front().port, 8080);

    const Engine::NameLookupResult unknown = Resolve("absent.test", server);
    EXPECT_EQ(unknown.outcome, Outcome::NotFound);
    EXPECT_EQ(unknown.error, "no such host");
}

// Goes through the interface instead of the static function. The servers are given once, at
// construction, while each call brings its own port, deadline and cancel flag.
TEST(NameLookupTest, TheEngineInterfaceAsksTheConfiguredServerWithItsDeadline) {
    TestNameServer server;
    server.Add("game.test", "127.0.0.3");
    const Platform::CaresNameLookup cares({server.Address()});
    const Engine::INameLookup& lookup = cares;
    const auto deadline = std::chrono::steady_clock::now() + 5000ms;
    const Engine::NameLookupResult found = lookup.Resolve("game.test", 443, deadline, nullptr);
    ASSERT_EQ(found.outcome, Outcome::Found) << found.error;
    EXPECT_EQ(Addresses(found), std::vector<std::string>{"127.0.0.3"});
    EXPECT_EQ(found.addresses.front().port, 443);

    const TestNameServer silent(TestNameServer::Mode::Silent);
    const Platform::CaresNameLookup unanswered({silent.Address()});
    // Set before the call: a lookup that is cancelled already must report Cancelled, not wait for
    // the silent server and report TimedOut.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(unanswered.Resolve("game.test", 443, deadline, &cancel).outcome, Outcome::Cancelled);
}

TEST(NameLookupTest, ASilentServerCostsNoMoreThanTheDeadline) {
    const TestNameServer silent(TestNameServer::Mode::Silent);
    const Engine::NameLookupResult result = Resolve("config.test", silent, 1000ms);
    EXPECT_EQ(result.outcome, Outcome::TimedOut) << result.error;
    // Proves that the time was spent waiting for the server, not lost before any query went out.
    EXPECT_GT(silent.GetQueryCount(), 0);
}

// The lookup runs on its own thread with a limit of 30 s, so an end within 1 s of setting the flag
// can only come from the flag.
TEST(NameLookupTest, CancelEndsALookupAtOnceFromAnotherThread) {
    const TestNameServer silent(TestNameServer::Mode::Silent);
    std::atomic<bool> cancel{false};
    // The lambda refers to the server and the flag, so both are declared before the future. If the
    // test returns early, the future's destructor waits for the lookup while they still exist.
    auto lookup = std::async(std::launch::async,
                             [&] { return Resolve("config.test", silent, 30000ms, &cancel); });
    // Without this wait the flag might be set before the lookup began, and the test would not show
    // that a running query can be interrupted.
    ASSERT_TRUE(silent.WaitForQuery(10s)) << "the lookup never asked the name server";
    const auto cancelAt = std::chrono::steady_clock::now();
    cancel = true;
    const Engine::NameLookupResult result = lookup.get();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelAt, 1s);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
}

// A server text that cannot be parsed gives Failed, with the text quoted in the error, so a bad
// setting is not mistaken for an unknown host or a slow server.
TEST(NameLookupTest, AServerListThatIsNoListFails) {
    const Engine::NameLookupResult result = Platform::NameLookup::Resolve(
        "config.test", 80, {"not a server"}, std::chrono::steady_clock::now() + 1s);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    // Only this part of the message is fixed by the test; the words around it may change.
    EXPECT_NE(result.error.find("'not a server' are not a list of addresses"), std::string::npos)
        << result.error;
}

}  // namespace
}  // namespace Engine
