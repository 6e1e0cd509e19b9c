// The game server's client against a real socket.io 4.8 server (tests/peer/socketio-peer.js
// on 127.0.0.1, started and stopped by each test): the session opening of a fresh install
// and of the next start, one session opening per connection after a dropped connection,
// the handshake's "session" parameter, and the delivery of events to declared handlers.
#include "server/ConnectionEvents.h"
#include "server/RemotePref.h"
#include "server/ServerLogger.h"
#include "server/SocketConnection.h"
#include "server/SocketHandlerMethod.h"
#include "server/message/SCUserInfo.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/socketio/SocketIoPeer.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/SharedPreferenceBackend.h"
#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Tessel {
namespace {

using Json = nlohmann::json;
using Peer = SocketIo::Testing::SocketIoPeer;
using namespace std::chrono_literals;

// A component with one handler of each kind of declaration.
class HandlerProbe : public Engine::Component {
public:
    // The handlers append here in order of delivery, so the tests can check order and number as
    // well as content.
    std::vector<ConnectionEvents> states;
    std::vector<std::string> users;
    std::vector<std::string> pings;

    // This macro takes no event name: the parameter type of the handler decides. ConnectionEvents
    // stands for the three connection events and SCUserInfo for "user_info".
    TESSEL_SOCKET_HANDLER(HandlerProbe, OnConnection);
    void OnConnection(ConnectionEvents what) { states.push_back(what); }
    TESSEL_SOCKET_HANDLER(HandlerProbe, OnUser);
    void OnUser(const com::tessel::sdk::message::SCUserInfo& sc) {
        users.push_back(sc.userId.value_or("(none)"));
    }
    // A string and an int belong to no event, so the name is given here. Each parameter takes one
    // argument of the event: ["b",3] arrives as text "b" and count 3 and is stored as "bx3".
    TESSEL_SOCKET_EVENT(HandlerProbe, OnPing, "probe_ping");
    void OnPing(const std::string& text, int count) {
        pings.push_back(text + "x" + std::to_string(count));
    }
};

// A component that runs `onUser` for each "user_info" it receives.
class UserProbe : public Engine::Component {
public:
    // Raised before `onUser` runs, so the count includes the event being handled.
    int received = 0;
    std::function<void()> onUser;

    TESSEL_SOCKET_HANDLER(UserProbe, OnUser);
    void OnUser(const com::tessel::sdk::message::SCUserInfo&) {
        ++received;
        // Calling an empty std::function throws, so a probe without a callback just counts.
        if (onUser) onUser();
    }
};

// The name is captured by copy, because the returned match is used after the argument, often a
// temporary, is gone.
Peer::Match Event(const std::string& name) {
    return [name](const Json& r) { return r["type"] == "event" && r["name"] == name; };
}

// Each test gets its own peer process, preference disk and log. The members are destroyed in
// reverse order of declaration, so the world with its client goes before the disk, the peer and
// the log sink it uses; keep that order when adding a member.
class ServerLoggerPeerTest : public ::testing::Test {
protected:
    // A new run of the app over the same stored preferences: a world and its server client.
    void StartRun() {
        // The pointer refers to a component owned by the world, so it is cleared before that world
        // goes.
        logger = nullptr;
        // The old run has to end before the next begins. Assigning the new world alone would build
        // it while the old one is still alive.
        world.reset();
        Engine::WorldOptions options;
        // The backend is new for each run but the disk behind it is shared, which is how the
        // second run finds what the first one stored.
        options.preferenceBackend =
            std::make_unique<TesselCommon::Testing::SharedPreferenceBackend>(disk);
        world = std::make_unique<Engine::World>(std::move(options));
        Engine::GameObject& object = world->CreateObject("TesselLogger");
        {
            Engine::World::BuildScope scope(*world);
            logger = object.AddComponent<ServerLogger>();
            // Address and options are set while the build scope is still open and before the first
            // Step.
            Configure(*logger);
        }
        world->Step(0.f);
    }

    // The port belongs to the current peer, so a test that replaces the peer must do so before
    // calling this. Short delays keep the reconnection tests quick.
    void Configure(SocketConnection& connection) {
        connection.serverAddress =
            "http://127.0.0.1:" + std::to_string(peer->Port()) + "/socket.io/";
        connection.clientOptions.reconnectionDelay = 20ms;
        connection.clientOptions.reconnectionDelayMax = 100ms;
        connection.clientOptions.randomSeed = seed.Get();
    }

    // Steps frames of no duration until `done` holds; false when the limit (which only stops
    // a hang) passed first.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the limit, so one that already holds returns true without
        // a step. The steady clock keeps a change of the system time from cutting the wait short.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Step(0.f);
            // The peer is another process and needs time to answer; without the pause this loop
            // would spin.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // The count covers everything the peer has recorded since it started, not since the last call.
    // After one opening, waiting for a second means passing 2.
    bool StepUntilPeerHas(const Peer::Match& match, std::size_t count) {
        return StepUntil([&] { return peer->Matching(match).size() >= count; });
    }

    // Added to failed checks, so that a timeout shows what the client logged.
    std::string LogText() const {
        std::string text;
        for (const auto& line : log.Lines()) text += line.text + "\n";
        return text;
    }

    ::Testing::TestSeed seed;
    ::Testing::RecordingLogSink log;
    std::unique_ptr<Peer> peer =
        std::make_unique<Peer>("socketio-peer.js", std::vector<std::string>{});
    std::shared_ptr<TesselCommon::Testing::PreferenceDisk> disk =
        std::make_shared<TesselCommon::Testing::PreferenceDisk>();
    std::unique_ptr<Engine::World> world;
    ServerLogger* logger = nullptr;
};

TEST_F(ServerLoggerPeerTest, AFreshInstallOpensItsSessionAndTheNextStartSendsTheToken) {
    // With debug lines switched on, the search for the token at the end covers them too.
    Engine::Log::SetLevel(Engine::LogLevel::Debug);
    StartRun();
    ASSERT_TRUE(StepUntilPeerHas(Event("init_session"), 1)) << LogText();
    // "args" holds the event's arguments without its name, so the request is element 0.
    const Json first = peer->Matching(Event("init_session"))[0]["args"][0];
    EXPECT_TRUE(first["accessToken"].is_null()) << first.dump();
    EXPECT_EQ(first["launchCount"], 1);
    EXPECT_EQ(first["remoteConfigId"], 0);
    EXPECT_EQ(first["platform"], 4);

    // The outer array is the argument list; its one element is the answer record.
    peer->Command({{"cmd", "emit"},
                   {"name", "init_session"},
                   {"args", Json::array({{{"accessToken", "tok-SECRET-77"},
                                          {"userInfo", {{"id", "player-1"}, {"rank", 3}}}}})}});
    ASSERT_TRUE(StepUntil([&] { return logger->IsSessionOpen(); })) << LogText();
    // The token is kept in the preferences, from which the next run takes it.
    EXPECT_EQ(RemotePref::Instance().AccessToken, "tok-SECRET-77");
    EXPECT_EQ(RemotePref::Instance().UserInfo->rank, 3);

    // Same disk and same peer: the peer's record goes on, so this run's opening is at index 1 and
    // the launch count goes from 1 to 2.
    StartRun();
    ASSERT_TRUE(StepUntilPeerHas(Event("init_session"), 2)) << LogText();
    const Json second = peer->Matching(Event("init_session"))[1]["args"][0];
    EXPECT_EQ(second["accessToken"], "tok-SECRET-77");
    EXPECT_EQ(second["launchCount"], 2);
    // Ending the run first puts the lines logged during shutdown into the search below.
    world.reset();
    Engine::Log::SetLevel(Engine::LogLevel::Info);

    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << "the token in: " << line.text;
    // The logged answer starts with "userInfo", so the session can still be followed in the log
    // without the token.
    EXPECT_EQ(
        log.Count(Engine::LogLevel::Info, "OnInitSession: {\"userInfo\":{\"id\":\"player-1\""), 1)
        << LogText();
}

TEST_F(ServerLoggerPeerTest, ADroppedConnectionOpensOneSessionAgainWithTheSessionParameter) {
    StartRun();
    ASSERT_TRUE(StepUntilPeerHas(Event("init_session"), 1)) << LogText();
    const Json firstQuery = peer->Matching(Peer::OfType("connection"))[0]["query"];
    EXPECT_EQ(firstQuery["EIO"], "4");
    EXPECT_EQ(firstQuery["transport"], "websocket");
    // A first connection has no earlier session to name, so the parameter must be missing
    // altogether, not empty.
    EXPECT_FALSE(firstQuery.contains("session")) << firstQuery.dump();

    peer->Command({{"cmd", "drop"}});
    // Two in total: one from the first connection and one from the reconnection.
    ASSERT_TRUE(StepUntilPeerHas(Event("init_session"), 2)) << LogText();
    // A later event: the client sends in order, so a second opening raised by the same
    // reconnection would have reached the peer before it.
    logger->Log("marker", {"k", "v"});
    ASSERT_TRUE(StepUntilPeerHas(Event("log"), 1)) << LogText();
    EXPECT_EQ(peer->Matching(Event("init_session")).size(), 2u)
        << "one session opening per connection";
    const std::vector<Json> connections = peer->Matching(Peer::OfType("connection"));
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[1]["query"]["session"], "/") << connections[1].dump();
    EXPECT_TRUE(logger->IsConnected());
}

TEST_F(ServerLoggerPeerTest, ANoticeGoesToEveryCallbackUntilOneFails) {
    StartRun();
    std::vector<std::string> calls;
    // Captured by reference, so the test can switch the failure on and off while the callbacks
    // stay registered.
    bool fail = false;
    logger->OnUpdateRank.push_back([&](const com::tessel::sdk::message::SCUpdateRank& sc) {
        // Recorded before the throw, so a failing call still shows up in `calls`.
        calls.push_back("first " + std::to_string(sc.rank));
        if (fail) throw std::runtime_error("the first callback failed");
    });
    logger->OnUpdateRank.push_back([&](const com::tessel::sdk::message::SCUpdateRank& sc) {
        calls.push_back("second " + std::to_string(sc.rank));
    });
    ASSERT_TRUE(StepUntil([&] { return logger->IsConnected(); })) << LogText();
    // Nothing asked for it: a notice the server sends by itself.
    peer->Command({{"cmd", "emit"},
                   {"name", "update_rank"},
                   {"args", Json::array({{{"id", "p"}, {"rank", 4}, {"leaderBoardId", 1}}})}});
    ASSERT_TRUE(StepUntil([&] { return calls.size() >= 2; })) << LogText();
    EXPECT_EQ(calls, (std::vector<std::string>{"first 4", "second 4"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "ReceiveUpdateRank: {\"id\":\"p\",\"rank\":4"), 1)
        << LogText();

    fail = true;
    peer->Command({{"cmd", "emit"},
                   {"name", "update_rank"},
                   {"args", Json::array({{{"id", "p"}, {"rank", 5}}})}});
    // Two calls from rank 4 and one from rank 5, whose second callback is not reached.
    ASSERT_TRUE(StepUntil([&] { return calls.size() >= 3; })) << LogText();
    // A later event shows the dispatch of the failing one is over.
    peer->Command({{"cmd", "emit"},
                   {"name", "update_rank"},
                   {"args", Json::array({{{"id", "p"}, {"rank", 6}}})}});
    // Safe to switch off here because "first 5" has already been recorded, so rank 5 has failed
    // and rank 6 will not.
    fail = false;
    // Five is 2 for rank 4, 1 for rank 5 and 2 for rank 6. If the second callback had still run
    // for rank 5, calls[3] would be "second 5".
    ASSERT_TRUE(StepUntil([&] { return calls.size() >= 5; })) << LogText();
    EXPECT_EQ(calls[2], "first 5");
    EXPECT_EQ(calls[3], "first 6") << "the rest of the failing answer's callbacks are skipped";
    // The error names the event and the handler and ends with the text of the exception. The
    // failure stays within this one event: rank 6 is delivered as usual.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                        "SOCKET: the event 'update_rank' to ServerLogger::ReceiveUpdateRank was "
                        "dropped: the first callback failed"),
              1)
        << LogText();
    // The line is written after the callbacks have run, so an answer whose callback throws leaves
    // none.
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "ReceiveUpdateRank: {\"id\":\"p\",\"rank\":5"), 0)
        << "nor its log line";
}

TEST_F(ServerLoggerPeerTest, EventsReachDeclaredHandlersAndAMisfitIsDroppedAndLogged) {
    // A plain SocketConnection is enough here, so the test builds its own world instead of calling
    // StartRun, which would add a ServerLogger.
    Engine::GameObject& object = (world = std::make_unique<Engine::World>())->CreateObject("Conn");
    SocketConnection* connection = nullptr;
    HandlerProbe* probe = nullptr;
    {
        Engine::World::BuildScope scope(*world);
        connection = object.AddComponent<SocketConnection>();
        Configure(*connection);
        probe = object.AddComponent<HandlerProbe>();
    }
    world->Step(0.f);
    connection->Register(probe);
    // Registering the same component again must add nothing. Otherwise there would be ten
    // callbacks instead of 3 + 1 + 1, and "u-2" would arrive twice.
    connection->Register(probe);
    EXPECT_EQ(connection->GetCallbacks(probe).size(), 5u)
        << "three connection events, one named by its parameter, one by its own name; once";
    ASSERT_TRUE(StepUntil([&] { return !probe->states.empty(); })) << LogText();
    EXPECT_EQ(probe->states[0], ConnectionEvents::Connected);

    // The arguments are taken by value so that they can be moved into the command.
    const auto emit = [&](const std::string& name, Json args) {
        peer->Command({{"cmd", "emit"}, {"name", name}, {"args", std::move(args)}});
    };
    emit("user_info", Json::array({{{"userId", 5}}}));  // not a text
    emit("user_info", Json::array({"not an object"}));  // not a record
    emit("probe_ping", Json::array({"a"}));             // one argument short
    emit("user_info", Json::array({{{"userId", "u-2"}, {"extra", true}}}));
    // This good event goes last on purpose: events arrive in order, so once it is delivered the
    // four before it have been handled or dropped.
    emit("probe_ping", Json::array({"b", 3}));
    ASSERT_TRUE(StepUntil([&] { return !probe->pings.empty(); })) << LogText();
    // The unknown member "extra" does not make "u-2" a misfit, while the wrong type of "userId"
    // does so for the first event.
    EXPECT_EQ(probe->users, (std::vector<std::string>{"u-2"})) << "delivered once, misfits dropped";
    EXPECT_EQ(probe->pings, (std::vector<std::string>{"bx3"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                        "SOCKET: the event 'user_info' to HandlerProbe::OnUser was dropped"),
              2)
        << LogText();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                        "SOCKET: the event 'probe_ping' to HandlerProbe::OnPing was dropped"),
              1)
        << LogText();
    EXPECT_TRUE(connection->IsConnected()) << "the connection carries on";

    peer->Command({{"cmd", "drop"}});
    // The third state is the second Connected, so the wait covers the drop and the reconnection.
    ASSERT_TRUE(StepUntil([&] { return probe->states.size() >= 3; })) << LogText();
    EXPECT_EQ(probe->states[1], ConnectionEvents::Disconnected);
    EXPECT_EQ(probe->states[2], ConnectionEvents::Connected);

    connection->UnRegister(probe);
    EXPECT_TRUE(connection->GetCallbacks(probe).empty());
}

// The first probe takes the second one off the list while the event is still being delivered. The
// delivery must notice that and not call a handler from a list made before the removal.
TEST_F(ServerLoggerPeerTest, AComponentUnregisteredByAnEarlierHandlerOfTheSameEventMissesIt) {
    world = std::make_unique<Engine::World>();
    Engine::GameObject& object = world->CreateObject("Conn");
    SocketConnection* connection = nullptr;
    UserProbe* first = nullptr;
    UserProbe* second = nullptr;
    {
        Engine::World::BuildScope scope(*world);
        connection = object.AddComponent<SocketConnection>();
        Configure(*connection);
        first = object.AddComponent<UserProbe>();
        second = object.AddComponent<UserProbe>();
    }
    world->Step(0.f);
    // The order of registration matters: `first` has to be called before `second` for the removal
    // to come in time.
    connection->Register(first);
    connection->Register(second);
    first->onUser = [&] { connection->UnRegister(second); };
    ASSERT_TRUE(StepUntil([&] { return connection->IsConnected(); })) << LogText();
    peer->Command(
        {{"cmd", "emit"}, {"name", "user_info"}, {"args", Json::array({{{"userId", "u-1"}}})}});
    peer->Command(
        {{"cmd", "emit"}, {"name", "user_info"}, {"args", Json::array({{{"userId", "u-2"}}})}});
    // Two events received by `first` mean that delivery of the first event is over, so a late call
    // to `second` would have been counted by now.
    ASSERT_TRUE(StepUntil([&] { return first->received >= 2; })) << LogText();
    EXPECT_EQ(second->received, 0) << "an unregistered component got an event";
}

TEST_F(ServerLoggerPeerTest, ARefusedConnectReachesAConnectionHandlerAsError) {
    // This peer takes the place of the one the fixture started, before Configure reads the port.
    peer = std::make_unique<Peer>("socketio-peer.js",
                                  std::vector<std::string>{"--refuse", "not today"});
    world = std::make_unique<Engine::World>();
    Engine::GameObject& object = world->CreateObject("Conn");
    SocketConnection* connection = nullptr;
    HandlerProbe* probe = nullptr;
    {
        Engine::World::BuildScope scope(*world);
        connection = object.AddComponent<SocketConnection>();
        Configure(*connection);
        probe = object.AddComponent<HandlerProbe>();
    }
    world->Step(0.f);
    connection->Register(probe);
    ASSERT_TRUE(StepUntil([&] { return !probe->states.empty(); })) << LogText();
    // The refusal is reported as an Error and is the first state the probe sees; no Connected
    // comes before it.
    EXPECT_EQ(probe->states[0], ConnectionEvents::Error);
    EXPECT_FALSE(connection->IsConnected()) << "an error leaves the state as it was";
}

}  // namespace
}  // namespace Tessel
