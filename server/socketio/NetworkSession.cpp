// The network thread's state machine: attempts, the Engine.IO heartbeat, the namespace
// CONNECT, the ordered writer and the reconnection schedule. Everything here runs on the
// session's own thread, except Wake, Stop and IsFinished.
#include "server/socketio/NetworkSession.h"

#include "server/socketio/ClientState.h"
#include "server/socketio/PacketFormat.h"
#include "server/socketio/ReconnectBackoff.h"
#include "server/socketio/ServerUrl.h"
#include "server/socketio/WebSocketTransport.h"

#include "engine/INameLookup.h"
#include "engine/Log.h"
#include "engine/LoopbackNameLookup.h"
#include "engine/Utf8.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace SocketIo {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Outcome = Engine::NameLookupResult::Outcome;

// How long a Close waits for the server to answer the WebSocket close frame.
constexpr std::chrono::milliseconds CLOSE_GRACE{300};
// How many emits one write carries at most: large enough that a burst costs few system
// calls, small enough that the buffer stays small (a "log" event is about 150 bytes).
constexpr std::size_t BATCH_EMITS = 512;

// An attempt moves from Connecting (lookup, socket and WebSocket handshake) to WaitingOpen,
// WaitingConnect and Connected. EndTransport drops back to Idle from there, and Finished is final:
// StartAttempt refuses to run in it and EndTransport leaves it in place.
enum class Phase { Idle, Connecting, WaitingOpen, WaitingConnect, Connected, Finished };

// An empty text adds no argument at all, so a Connect event arrives with an empty args list rather
// than with one empty string.
InboxEvent Builtin(ClientEventKind kind, std::optional<SocketPacket> packet, std::string text) {
    InboxEvent event;
    event.kind = kind;
    event.packet = std::move(packet);
    if (!text.empty()) event.args.emplace_back(std::move(text));
    return event;
}

SocketPacket Packet(int type, std::optional<long long> id = std::nullopt) {
    SocketPacket packet;
    packet.type = type;
    packet.id = id;
    return packet;
}

// The timers, the transport, the phase and the write buffers have no lock because only handlers
// run by `io` on the session's thread touch them. A call from another thread must post to `io`, as
// Wake and Stop do, or use the atomics and `ended` under its mutex.
class Session final : public NetworkSession, public std::enable_shared_from_this<Session> {
public:
    // The initialisers read this->options because the parameter of the same name has already been
    // moved from. They also rely on the order of the fields: `options` must stay declared before
    // `backoff`, and `io` before `work`.
    Session(std::shared_ptr<ClientState> state, ClientOptions options, int id)
        : state(std::move(state)),
          options(std::move(options)),
          id(id),
          backoff(this->options.reconnectionDelay, this->options.reconnectionDelayMax,
                  this->options.randomizationFactor, this->options.randomSeed),
          work(asio::make_work_guard(io)) {
        lookup = this->options.nameLookup;
        if (!lookup) lookup = std::make_shared<Engine::LoopbackNameLookup>();
        logUrl = ServerUrl::ForLog(this->options.url);
    }

    // The thread's lambda owns a reference, so this runs only once Run has returned or if no
    // thread was started. The last reference may be dropped on the session's own thread, where a
    // join would wait for itself, hence the detach. Leaving the thread joinable would terminate
    // the process.
    ~Session() override {
        if (thread.joinable()) {
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
    }

    // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
    // object. The captured reference keeps the session alive for as long as Run executes, even
    // after the owner has let go.
    void Begin() {
        thread = std::thread([self = shared_from_this()] { self->Run(); });
    }

    // Posting moves the work to the session's thread. A wake that comes before the connection is
    // up, or while a batch is being written, does nothing in PumpWrites; the emit is not
    // forgotten, since OnConnected and the Flush handler pump again.
    void Wake() override {
        asio::post(io, [this] { PumpWrites(); });
    }

    // Waits on `ended` rather than on the thread because a join takes no time limit. Once `ended`
    // is set the join is brief. When the limit passes first, the thread is detached and finishes
    // alone, keeping the session alive through its own reference. The result says whether the
    // thread ended in time.
    bool Stop(std::chrono::milliseconds limit) override {
        if (!thread.joinable()) return true;
        stopping = true;  // also ends a name lookup in progress
        asio::post(io, [this] { ShutDown(); });
        std::unique_lock lock(endMutex);
        const bool done = endedChanged.wait_for(lock, limit, [this] { return ended; });
        lock.unlock();
        if (done)
            thread.join();
        else
            thread.detach();
        return done;
    }

    // True once no further attempt will be made: after an unusable URL, a disconnect or refusal by
    // the server, the end of reconnection, or ShutDown. The thread may still be running then;
    // `ended` is the flag for that.
    bool IsFinished() const override { return finished; }

private:
    void Run() {
        asio::post(io, [this] { Prepare(); });
        // An exception thrown by a handler leaves io.run() without stopping the context, so run
        // can simply be called again and the remaining handlers still execute. A normal return
        // comes after io.stop(), because the work guard keeps run waiting even when nothing is
        // pending.
        for (;;) {
            try {
                io.run();
                break;
            } catch (const std::exception& e) {
                Engine::Log::Error("SOCKET: the network thread caught an error and goes on: {}",
                                   e.what());
            } catch (...) {
                Engine::Log::Error(
                    "SOCKET: the network thread caught an unknown error and goes on");
            }
        }
        // The transport is released here, on the thread that used it, before `ended` lets Stop
        // return to its caller.
        if (transport) transport->Abort();
        transport.reset();
        std::lock_guard lock(endMutex);
        ended = true;
        endedChanged.notify_all();
    }

    void Prepare() {
        std::string error;
        url = ServerUrl::Parse(options.url, error);
        if (!url) {
            Engine::Log::Error("SOCKET: the server URL {} cannot be used: {}", logUrl, error);
            // Finished is set before the event is pushed, so whoever takes the Error event already
            // finds IsFinished true. The other final errors keep the same order.
            Finish();
            state->Push(id, Builtin(ClientEventKind::Error, std::nullopt,
                                    "the server URL cannot be used: " + error));
            return;
        }
        StartAttempt();
    }

    // --- attempts

    void StartAttempt() {
        if (stopping || phase == Phase::Finished) return;
        // Handlers started by this attempt capture the number and give up when `serial` has moved
        // on.
        const int attempt = ++serial;
        ++attemptsStarted;
        phase = Phase::Connecting;
        // One deadline covers the name lookup, the connection, the handshakes and the wait for the
        // open packet. With a timeout of 20000 ms and a lookup that takes 3000 ms, 17000 ms remain
        // for the rest.
        const auto deadline = Clock::now() + options.timeout;
        // Read anew at every attempt: a change made meanwhile goes out with this handshake.
        const std::string target = url->HandshakeTarget(state->GetQueryParameters());

        // On this thread, blocking: it ends by the attempt's deadline, or at once when Stop
        // sets `stopping`; nothing else has to happen meanwhile.
        const Engine::NameLookupResult found =
            lookup->Resolve(url->GetHost(), url->GetPort(), deadline, &stopping);
        // When stopping, nothing is cleaned up or reported here: the ShutDown that Stop posts was
        // held up by the blocking lookup and runs after this handler returns.
        if (stopping || attempt != serial) return;
        if (found.outcome != Outcome::Found) {
            return FailAttempt(
                found.outcome == Outcome::TimedOut || Clock::now() >= deadline
                    ? fmt::format("cannot resolve {}: no answer within {} ms", url->GetHost(),
                                  options.timeout.count())
                    : fmt::format("cannot resolve {}: {}", url->GetHost(), found.error));
        }
        // A lookup may succeed and still come back too late; going on would start a connection
        // whose timer has already expired.
        if (Clock::now() >= deadline)
            return FailAttempt(fmt::format("cannot resolve {}: no answer within {} ms",
                                           url->GetHost(), options.timeout.count()));
        std::vector<tcp::endpoint> endpoints;
        for (const Engine::NameLookupAddress& address : found.addresses) {
            boost::system::error_code ec;
            const asio::ip::address ip = asio::ip::make_address(address.address, ec);
            // An address that does not parse is skipped, and the attempt fails only when none is
            // left.
            if (!ec) endpoints.emplace_back(ip, address.port);
        }
        if (endpoints.empty())
            return FailAttempt("the name lookup of " + url->GetHost() + " gave no address");

        std::string error;
        transport = WebSocketTransport::Create(io, url->IsTls(), options.extraCaFile,
                                               options.maxIncomingBytes, error);
        if (!transport) return FailAttempt(error);
        attemptTimer.expires_at(deadline);
        // The timer guards only the phases up to the open packet. After that the ping deadline
        // takes over, including during the wait for the CONNECT reply.
        attemptTimer.async_wait([this, attempt](const boost::system::error_code& ec) {
            if (ec || attempt != serial) return;
            if (phase == Phase::Connecting || phase == Phase::WaitingOpen)
                FailAttempt(
                    fmt::format("no Engine.IO open packet within {} ms", options.timeout.count()));
        });
        transport->Connect(std::move(endpoints), {url->GetHost(), url->HostHeader(), target},
                           [this, attempt](const std::string& error) {
                               if (attempt != serial) return;
                               if (!error.empty()) return FailAttempt(error);
                               phase = Phase::WaitingOpen;
                               ReadNext();
                           });
    }

    // --- reading

    void ReadNext() {
        // Each call asks for a single frame, and OnFrame asks for the next after handling it, so
        // frames are processed one at a time and in order.
        const int attempt = serial;
        transport->Read([this, attempt](WebSocketTransport::Frame frame) {
            if (attempt != serial) return;
            OnFrame(frame);
        });
    }

    void OnFrame(const WebSocketTransport::Frame& frame) {
        if (!frame.error.empty()) {
            if (frame.tooBig)
                Engine::Log::Warning(
                    "SOCKET: a message from the server is over the limit of {} bytes: closing "
                    "the connection as a protocol fault",
                    options.maxIncomingBytes);
            // Before the connection is up, Lose turns this into a failed attempt, and the Error
            // event then carries the frame's error text instead of the short reason.
            return Lose(frame.tooBig ? "parse error" : "transport close", frame.error);
        }
        if (!frame.text) {
            Engine::Log::Warning(
                "SOCKET: dropped a binary frame of {} bytes from the server (this client takes "
                "text frames only); the connection carries on",
                frame.payload.size());
            return ReadNext();
        }
        std::string error;
        const std::optional<PacketFormat::EnginePacket> packet =
            PacketFormat::ParseEngine(frame.payload, error);
        if (!packet) {
            Drop(error, frame.payload);
            return ReadNext();
        }
        // Only a readable packet of the wrong type fails the attempt here. An unreadable one was
        // dropped above, and the wait goes on until the attempt's timer ends it.
        if (phase == Phase::WaitingOpen && packet->type != PacketFormat::EngineType::Open)
            return FailAttempt("the server's first packet was not the Engine.IO open packet");
        switch (packet->type) {
            case PacketFormat::EngineType::Open: {
                if (phase != Phase::WaitingOpen) {
                    Drop("a second open packet", frame.payload);
                    break;
                }
                const auto open = PacketFormat::ParseOpen(packet->data, error);
                if (!open) return FailAttempt(error);
                attemptTimer.cancel();
                maxPayload = open->maxPayload;
                // The server pings once per interval and allows the timeout on top, so silence is
                // tolerated for the sum: an interval of 25 s and a timeout of 20 s give 45 s.
                pingWindow = open->pingInterval + open->pingTimeout;
                phase = Phase::WaitingConnect;
                ArmPing();
                // Engine.IO type 4 (message) around Socket.IO type 0 (CONNECT), which asks to join
                // the default namespace. Control packets do not need the Connected phase, so this
                // goes out while emits are still held back.
                SendControl("40");
                break;
            }
            case PacketFormat::EngineType::Close:
                return Lose("transport close", "the server closed the transport");
            case PacketFormat::EngineType::Ping:
                ArmPing();
                // Engine.IO type 3 is the pong that answers the ping.
                SendControl("3");
                break;
            case PacketFormat::EngineType::Message:
                // On false the transport has already been reset, so falling through to ReadNext
                // would use a null pointer.
                if (!OnMessage(packet->data)) return;
                break;
            case PacketFormat::EngineType::Noop:
                break;
            default:
                Drop("an Engine.IO packet a server does not send to a client", frame.payload);
                break;
        }
        ReadNext();
    }

    // False when the packet ended the connection.
    bool OnMessage(std::string_view data) {
        std::string error;
        const std::optional<PacketFormat::SocketMessage> message =
            PacketFormat::ParseSocket(data, error);
        if (!message) {
            Drop(error, data);
            return true;
        }
        if (message->nsp != "/") {
            Drop("a packet for a namespace this client did not join", data);
            return true;
        }
        switch (message->type) {
            case SocketPacket::CONNECT:
                if (phase != Phase::WaitingConnect) {
                    Drop("a CONNECT reply that was not asked for", data);
                    return true;
                }
                OnConnected();
                return true;
            case SocketPacket::DISCONNECT:
                ServerDisconnect();
                return false;
            case SocketPacket::EVENT: {
                if (phase != Phase::Connected) {
                    Drop("an event before the CONNECT reply", data);
                    return true;
                }
                // Fetched for each event, so a codec changed in the client state applies from the
                // next event on. The shared pointer keeps this one alive while it decodes.
                const std::shared_ptr<const IPacketCodec> codec = state->GetCodec();
                std::optional<PacketFormat::Event> event =
                    PacketFormat::DecodeEvent(message->data, *codec, error);
                if (!event) {
                    Drop(error, data);
                    return true;
                }
                InboxEvent inbox;
                inbox.named = true;
                inbox.name = std::move(event->name);
                inbox.packet = Packet(SocketPacket::EVENT, message->id);
                inbox.args = std::move(event->args);
                state->Push(id, std::move(inbox));
                return true;
            }
            case SocketPacket::CONNECT_ERROR:
                Refused(PacketFormat::ConnectErrorMessage(message->data));
                return false;
            default:
                Drop("an acknowledgement, which this client never asks for", data);
                return true;
        }
    }

    // The packet is not quoted: an answer may carry a secret (a session token).
    void Drop(std::string_view reason, std::string_view packet) {
        Engine::Log::Warning(
            "SOCKET: dropped a packet from the server: {} ({} bytes); the connection carries on",
            reason, packet.size());
    }

    // --- the connection's states

    void OnConnected() {
        phase = Phase::Connected;
        backoff.Reset();
        retryLogged = false;
        Engine::Log::Info("SOCKET: connected to {}", logUrl);
        state->Push(id, Builtin(ClientEventKind::Connect, Packet(SocketPacket::CONNECT), {}));
        // The count covers the session's whole life, not just the time since a connection was
        // lost: a first connection that succeeds on the second attempt also raises "reconnect",
        // right after Connect.
        if (attemptsStarted > 1) {
            InboxEvent reconnect;
            reconnect.named = true;
            reconnect.name = "reconnect";
            state->Push(id, std::move(reconnect));
        }
        state->EndOverflowEpisode();
        state->SetFlowing(id, true);
        PumpWrites();
    }

    void ServerDisconnect() {
        // Read first, because EndTransport and Finish both overwrite the phase. A disconnect that
        // arrives before the CONNECT reply ends the session without a Disconnect event, as no
        // Connect event preceded it.
        const bool wasConnected = phase == Phase::Connected;
        Engine::Log::Info("SOCKET: the server disconnected this client from {}; no reconnection",
                          logUrl);
        EndTransport();
        Finish();
        if (wasConnected)
            state->Push(id, Builtin(ClientEventKind::Disconnect, Packet(SocketPacket::DISCONNECT),
                                    "io server disconnect"));
    }

    void Refused(const std::string& message) {
        Engine::Log::Warning("SOCKET: the server refused the connection to {}: {}; no reconnection",
                             logUrl, Engine::Utf8::Quote(message));
        EndTransport();
        Finish();
        state->Push(id,
                    Builtin(ClientEventKind::Error, Packet(SocketPacket::CONNECT_ERROR), message));
    }

    // A connection or an attempt ended by a fault; reconnects. `reason` is what Disconnect
    // says (the reference client's words), `detail` what went wrong, for the log.
    void Lose(const std::string& reason, const std::string& detail = {}) {
        const std::string& what = detail.empty() ? reason : detail;
        // A Disconnect event is raised only to match an earlier Connect. In the other phases the
        // same fault is a failed attempt and raises Error.
        if (phase != Phase::Connected) return FailAttempt(what);
        EndTransport();
        state->Push(id, Builtin(ClientEventKind::Disconnect, std::nullopt, reason));
        ScheduleReconnect("the connection to " + logUrl + " was lost (" + what + ")");
    }

    // Also reached before a transport exists, for instance when the lookup fails; EndTransport
    // accepts that.
    void FailAttempt(const std::string& reason) {
        EndTransport();
        state->Push(id, Builtin(ClientEventKind::Error, std::nullopt, reason));
        ScheduleReconnect("connecting to " + logUrl + " failed: " + reason);
    }

    void ScheduleReconnect(const std::string& what) {
        if (!options.reconnection) {
            Engine::Log::Warning("SOCKET: {}; reconnection is off", what);
            return Finish();
        }
        // A limit of zero or less means that attempts go on without end. OnConnected resets the
        // backoff, so the limit applies to each run of failures, not to the whole session.
        if (options.reconnectionAttempts > 0 &&
            backoff.GetAttempts() >= options.reconnectionAttempts) {
            Engine::Log::Warning("SOCKET: {}; no attempts left of {}", what,
                                 options.reconnectionAttempts);
            Finish();
            state->Push(id, Builtin(ClientEventKind::Error, std::nullopt,
                                    "reconnection failed: no attempts left"));
            return;
        }
        const std::chrono::milliseconds delay = backoff.Next();
        // With quietRetries the first failure after a connection is still a warning and the
        // following ones go to the debug log, until OnConnected clears the flag.
        if (options.quietRetries && retryLogged)
            Engine::Log::Debug("SOCKET: {}; next attempt in {} ms", what, delay.count());
        else
            Engine::Log::Warning("SOCKET: {}; next attempt in {} ms", what, delay.count());
        retryLogged = true;
        retryTimer.expires_after(delay);
        retryTimer.async_wait([this, waiting = serial](const boost::system::error_code& ec) {
            if (ec || waiting != serial) return;
            StartAttempt();
        });
    }

    // Every handler of the transport and the timers is stale from here on.
    void EndTransport() {
        // For example, the first attempt runs as 1, its failure moves `serial` to 2, the retry
        // timer captures 2, and the next attempt becomes 3. A late handler of the first attempt
        // compares 1 with 3 and returns. Cancelling alone would not do, since a handler already
        // queued still runs.
        ++serial;
        attemptTimer.cancel();
        pingTimer.cancel();
        retryTimer.cancel();
        if (transport) transport->Abort();
        transport.reset();
        // An emit already handed to the socket that died with it is not sent again: whether
        // the server read it cannot be known, and sending it twice is worse than once lost.
        writing = false;
        // Unsent control packets belong to the old connection: a leftover pong or CONNECT must not
        // open the next one.
        control.clear();
        state->SetFlowing(id, false);
        if (phase != Phase::Finished) phase = Phase::Idle;
    }

    void Finish() {
        phase = Phase::Finished;
        finished = true;
    }

    // Stop's step on this thread: a WebSocket close frame when open, briefly awaited.
    void ShutDown() {
        // Moving `serial` makes pending read and write handlers stale, so the closing socket
        // cannot start a reconnection. No event is pushed. The close callback must not check
        // `serial`; whichever comes first, it or the grace timer, stops `io` and lets Run end.
        const bool open = transport && transport->IsOpen();
        std::shared_ptr<WebSocketTransport> closing = transport;
        ++serial;
        attemptTimer.cancel();
        pingTimer.cancel();
        retryTimer.cancel();
        Finish();
        if (!open) {
            io.stop();
            return;
        }
        closing->Close([this](const std::string&) { io.stop(); });
        closeTimer.expires_after(CLOSE_GRACE);
        closeTimer.async_wait([this](const boost::system::error_code& ec) {
            if (!ec) io.stop();
        });
    }

    // --- the heartbeat

    // The deadline moves at the open packet and at each ping, and only then.
    void ArmPing() {
        // Stored apart from the timer so that PumpWrites can compare it with the clock.
        pingDeadline = Clock::now() + pingWindow;
        pingTimer.expires_at(pingDeadline);
        pingTimer.async_wait([this, armed = serial](const boost::system::error_code& ec) {
            if (ec || armed != serial) return;
            Lose("ping timeout");
        });
    }

    // --- writing, in batches: the control packets first, then the emits in order, all framed
    // into one buffer and written at once, one batch at a time

    void SendControl(std::string text) {
        control.push_back(std::move(text));
        PumpWrites();
    }

    void PumpWrites() {
        // While a batch is being written new work just waits; the Flush handler calls back in and
        // picks it up. With 1300 sendable emits queued, the batches carry 512, 512 and 276.
        if (writing || !transport || !transport->IsOpen()) return;
        bool any = !control.empty();
        for (const std::string& text : control) transport->Send(text);
        control.clear();
        if (phase == Phase::Connected) {
            // The timer may not have run yet (a machine that slept): the deadline is looked
            // at before each batch too.
            if (Clock::now() >= pingDeadline) return Lose("ping timeout");
            // Emits whose arguments are refused add nothing: the next ones are taken.
            for (bool sent = false; !sent;) {
                batch.clear();
                state->TakeEmits(id, BATCH_EMITS, batch);
                if (batch.empty()) break;
                // SendEmit stands on the left of the || on purpose: the other way round, the first
                // success would skip the remaining emits of the batch.
                for (const QueuedEmit& emit : batch) sent = SendEmit(emit) || sent;
            }
            if (!batch.empty()) any = true;
            batch.clear();
        }
        // Nothing was framed, so `writing` stays false and the next wake can start a batch.
        if (!any) return;
        writing = true;
        transport->Flush([this, at = serial](const std::string& error) {
            if (at != serial) return;
            writing = false;
            if (!error.empty()) return Lose("transport error", error);
            PumpWrites();
        });
    }

    // Frames one emit into the transport's batch; false, logged, when it cannot go out.
    bool SendEmit(const QueuedEmit& emit) {
        std::string error;
        encoded.clear();
        if (!PacketFormat::AppendEvent(emit.name, emit.arguments, encoded, error)) {
            Engine::Log::Warning("SOCKET: the event {} was not sent: {}",
                                 Engine::Utf8::Quote(emit.name), error);
            return false;
        }
        // The limit is compared with the whole encoded packet in bytes, and a packet of exactly
        // that size still goes out.
        if (encoded.size() > maxPayload) {
            Engine::Log::Warning(
                "SOCKET: the event {} was not sent: its {} bytes are over the server's limit of "
                "{}",
                Engine::Utf8::Quote(emit.name), encoded.size(), maxPayload);
            return false;
        }
        transport->Send(encoded);
        return true;
    }

    const std::shared_ptr<ClientState> state;
    const ClientOptions options;
    const int id;
    std::shared_ptr<const Engine::INameLookup> lookup;
    std::string logUrl;
    std::optional<ServerUrl> url;
    ReconnectBackoff backoff;
    bool retryLogged = false;  // a failed attempt was logged since the last connection

    // Declared before the work guard, the timers and the transport that use it, so it is destroyed
    // after them.
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    asio::steady_timer attemptTimer{io};
    asio::steady_timer pingTimer{io};
    asio::steady_timer retryTimer{io};
    asio::steady_timer closeTimer{io};
    std::shared_ptr<WebSocketTransport> transport;
    std::deque<std::string> control;
    std::vector<QueuedEmit> batch;  // reused: taken from the queue, framed, released
    std::string encoded;            // reused: one emit's Engine.IO packet
    bool writing = false;
    Phase phase = Phase::Idle;
    int serial = 0;  // moves whenever a transport or a wait ends: older handlers do nothing
    int attemptsStarted = 0;
    Clock::duration pingWindow{};
    Clock::time_point pingDeadline{};
    // Each open packet replaces this before an emit is measured, since emits are framed only once
    // connected.
    std::size_t maxPayload = 1000000;

    std::atomic<bool> stopping{false};
    std::atomic<bool> finished{false};
    std::mutex endMutex;
    std::condition_variable endedChanged;
    // Guarded by endMutex. Set as Run's last step, whereas `finished` can turn true long before
    // the thread ends.
    bool ended = false;
    std::thread thread;
};

}  // namespace

std::shared_ptr<NetworkSession> NetworkSession::Start(std::shared_ptr<ClientState> state,
                                                      ClientOptions options, int id) {
    // Begin needs the shared_ptr to exist already, hence the two steps.
    auto session = std::make_shared<Session>(std::move(state), std::move(options), id);
    session->Begin();
    return session;
}

}  // namespace SocketIo
