// The Socket.IO client's end: destroyed in any state it returns at once and no callback
// runs after it (ASan checks that nothing touches it once gone); name lookups that hang are
// bounded by the attempt's time-out and cancelled by Close; the send queue's bound.
#include "tests/socketio/ClientFixture.h"

#include "engine/INameLookup.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace SocketIo::Testing {
namespace {

class SocketIoLifetimeTest : public ClientFixture {};

// A name lookup that never answers: it returns at its deadline or cancel (Honest), or only
// when the test releases it (Stuck, which ignores both).
class SilentNameLookup final : public Engine::INameLookup {
public:
    enum class Mode { Honest, Stuck };
    explicit SilentNameLookup(Mode mode) : mode(mode) {}

    // Counts the call and wakes WaitForCalls before it blocks, so a test knows the lookup is under
    // way before it closes or destroys the client. The method is const, hence the mutable mutex,
    // condition and counter.
    Engine::NameLookupResult Resolve(const std::string&, std::uint16_t,
                                     std::chrono::steady_clock::time_point deadline,
                                     const std::atomic<bool>* cancel) const override {
        std::unique_lock lock(mutex);
        ++calls;
        changed.notify_all();
        Engine::NameLookupResult result;
        if (mode == Mode::Stuck) {
            // There is no time limit here: a thread in this mode stays blocked until Release,
            // whatever its deadline or cancel flag says.
            changed.wait(lock, [&] { return released; });
            result.outcome = Engine::NameLookupResult::Outcome::Cancelled;
            return result;
        }
        // Nobody notifies the condition when the cancel flag is set, so the wait is cut into 5 ms
        // slices and the flag read after each. The pointer may be null, in which case only the
        // deadline ends the loop.
        while (!(cancel && cancel->load()) && std::chrono::steady_clock::now() < deadline)
            changed.wait_for(lock, 5ms);
        // The flag is read again, so a cancel that arrives together with the deadline is reported
        // as a cancel and not as a time-out.
        result.outcome = cancel && cancel->load() ? Engine::NameLookupResult::Outcome::Cancelled
                                                  : Engine::NameLookupResult::Outcome::TimedOut;
        result.error = "no answer";
        return result;
    }

    // The count covers calls by every client that shares this lookup and is never reset. Returns
    // false if it is not reached within 15 seconds.
    bool WaitForCalls(int count) const {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 15s, [&] { return calls >= count; });
    }
    // Cannot be undone: later lookups in Stuck mode return at once too.
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

private:
    const Mode mode;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable int calls = 0;
    bool released = false;
};

// Each case brings a new client to one state, destroys it there and times that, then keeps running
// frames to catch a callback that arrives late.
TEST_F(SocketIoLifetimeTest, DestroyedInAnyStateItReturnsAtOnceAndCallsNothingAfter) {
    SocketIoPeer peer("socketio-peer.js", {});
    SocketIoPeer hang("fake-engine-server.js", {"hang"});
    auto lookup = std::make_shared<SilentNameLookup>(SilentNameLookup::Mode::Honest);
    // The state to destroy the client in: where it connects, how the host is looked up, and a
    // test, repeated between frames, that tells when the state is reached.
    struct Case {
        const char* name;
        int port;
        std::shared_ptr<const Engine::INameLookup> nameLookup;
        std::string host;
        std::function<bool(SocketIoClient&, const CallbackLog&)> reached;
    };
    // Port 1 has no listener, so the attempt fails and the client sits in its reconnection delay.
    // In the lookup case the peer's port is never contacted, because the host name does not
    // resolve.
    const Case cases[] = {
        {"while connecting", hang.Port(), nullptr, "127.0.0.1",
         [&](SocketIoClient&, const CallbackLog&) {
             return hang.Matching(SocketIoPeer::OfType("tcp")).size() >= 1;
         }},
        {"while waiting to reconnect", 1, nullptr, "127.0.0.1",
         [](SocketIoClient&, const CallbackLog& c) { return c.Count("error") >= 1; }},
        {"while the name lookup waits", peer.Port(), lookup, "server.test",
         [&](SocketIoClient&, const CallbackLog&) { return lookup->WaitForCalls(1); }},
        {"while connected", peer.Port(), nullptr, "127.0.0.1",
         [](SocketIoClient& client, const CallbackLog&) { return client.IsConnected(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientOptions options = Options(c.port);
        options.url = "http://" + c.host + ":" + std::to_string(c.port) + "/socket.io/";
        options.nameLookup = c.nameLookup;
        // Whatever comes next would come soon: a time-out, a retry, a server event.
        options.timeout = 300ms;
        // Long enough that the client in the reconnecting case is still waiting out its delay when
        // it is destroyed.
        options.reconnectionDelay = 10s;
        options.reconnectionDelayMax = 10s;
        options.maxQueuedEmits = 10;
        // The callbacks hold references to these two flags, so they are declared before the client
        // and outlive it even when an ASSERT leaves the loop body early.
        bool calledAfter = false;
        bool destroyed = false;
        auto client = std::make_unique<SocketIoClient>(world, options);
        CallbackLog callbacks;
        callbacks.Attach(*client);
        auto flag = [&](const SocketPacket*, const std::vector<Json>&) {
            // Callbacks before the end are normal, and those made while the destructor runs do not
            // count either, since destroyed is set only after it has returned.
            if (destroyed) calledAfter = true;
        };
        client->On(ClientEventKind::Connect, flag);
        client->On(ClientEventKind::Disconnect, flag);
        client->On(ClientEventKind::Error, flag);
        client->On("after", flag);
        for (int i = 0; i < 50; ++i) client->Emit("queued", "[]");  // a full queue too
        client->Open();
        ASSERT_TRUE(StepUntil([&] { return c.reached(*client, callbacks); })) << callbacks.Text();

        // No frame runs between this command and the destruction, so in the connected case the
        // event can be received but not yet delivered. In the lookup case no client is there to
        // get it.
        if (c.port == peer.Port()) peer.Command({{"cmd", "emit"}, {"name", "after"}});
        const auto started = std::chrono::steady_clock::now();
        client.reset();
        destroyed = true;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms) << "returns at once";
        // Runs past the attempt's 300 ms time-out, so a timer that outlived the client would have
        // fired by now.
        StepUntil([] { return false; }, 400ms);
        EXPECT_FALSE(calledAfter);
    }
    // Checked once for all the cases: in none of them was the client's work still running when it
    // gave up waiting.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "did not end within"), 0) << LogText();
}

// The first client shows that the attempt's time-out bounds the lookup and leads to a retry; the
// second that Close ends a lookup whose own time-out is far off.
TEST_F(SocketIoLifetimeTest, ALookupThatNeverAnswersIsOneFailedAttemptAndCloseCancelsIt) {
    auto lookup = std::make_shared<SilentNameLookup>(SilentNameLookup::Mode::Honest);
    ClientOptions options = Options(1);
    options.url = "http://server.test:1/socket.io/";
    options.nameLookup = lookup;
    options.timeout = 200ms;
    options.reconnectionDelay = 1ms;
    options.reconnectionDelayMax = 1ms;
    SocketIoClient client(world, options);
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error") >= 2; })) << callbacks.Text();
    // The middle part is the lookup's own error text, and the limit is the attempt's time-out of
    // 200 ms.
    EXPECT_EQ(callbacks.lines[0], "error cannot resolve server.test: no answer within 200 ms");
    EXPECT_TRUE(lookup->WaitForCalls(2)) << "the failed attempt is retried";

    // With a minute to go before the deadline, only the cancel can make Close return within the
    // 1500 ms allowed below.
    options.timeout = 60s;
    SocketIoClient waiting(world, options);
    waiting.Open();
    ASSERT_TRUE(lookup->WaitForCalls(4));
    const auto started = std::chrono::steady_clock::now();
    waiting.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms) << "Close cancels the lookup";
}

TEST_F(SocketIoLifetimeTest, ALookupThatIgnoresItsCancelDoesNotHoldTheClientsEnd) {
    auto lookup = std::make_shared<SilentNameLookup>(SilentNameLookup::Mode::Stuck);
    ClientOptions options = Options(1);
    options.url = "http://server.test:1/socket.io/";
    options.nameLookup = lookup;
    {
        // The inner scope destroys the client while its lookup is still stuck, so the log check
        // after it covers the destructor as well as Close.
        SocketIoClient client(world, options);
        client.Open();
        ASSERT_TRUE(lookup->WaitForCalls(1));
        const auto started = std::chrono::steady_clock::now();
        client.Close();
        // Close waits up to 1000 ms for the thread before leaving it behind; the rest is margin
        // for a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
    }
    // Exactly one line, although both Close and the destructor ran: the destructor does not wait
    // and warn a second time. Releasing the lookup before this point would let the thread end in
    // time and the warning would be missing.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "did not end within 1000 ms"), 1) << LogText();
    lookup->Release();  // the thread left behind ends now, on its own
}

TEST_F(SocketIoLifetimeTest, AFullQueueDropsTheOldestAndSaysSoInOneLineWithTheCount) {
    SocketIoPeer peer("socketio-peer.js", {});
    ClientOptions options = Options(peer.Port());
    options.maxQueuedEmits = 3;
    SocketIoClient client(world, options);
    // Ten emits into three places: e0 to e6 are pushed out one after the other and e7, e8 and e9
    // remain.
    for (int i = 0; i < 10; ++i) client.Emit("e" + std::to_string(i), "[]");
    EXPECT_EQ(client.QueuedEmits(), 3u);
    EXPECT_EQ(client.DroppedEmits(), 7u);
    client.Open();
    const auto events = peer.WaitForCount(SocketIoPeer::OfType("event"), 3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "e7");
    EXPECT_EQ(events[1]["name"], "e8");
    EXPECT_EQ(events[2]["name"], "e9");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "send queue was full"), 1) << LogText();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "dropped the 7 oldest"), 1) << LogText();

    // A second episode while the connection is down gets its own line.
    client.Close();
    // f0 and f1 are dropped and f2 to f4 kept.
    for (int i = 0; i < 5; ++i) client.Emit("f" + std::to_string(i), "[]");
    // This counter runs on for the client's whole life, 7 + 2 = 9, while the log line below gives
    // only the 2 of this episode.
    EXPECT_EQ(client.DroppedEmits(), 9u);
    client.Open();
    // Three events from the first connection and three from the second.
    ASSERT_EQ(peer.WaitForCount(SocketIoPeer::OfType("event"), 6).size(), 6u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "send queue was full"), 2) << LogText();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "dropped the 2 oldest"), 1) << LogText();
}

}  // namespace
}  // namespace SocketIo::Testing
