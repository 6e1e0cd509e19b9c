// The settings of one Socket.IO client. The defaults are the reference client's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class INameLookup;
}

namespace SocketIo {

struct ClientOptions {
    // The endpoint: "http://host:port/socket.io/" (also https://, ws://, wss://). The
    // client opens a WebSocket there directly (EIO=4, transport=websocket), never polling.
    std::string url = "http://127.0.0.1:8888/socket.io/";

    // Reconnection after a lost connection or a failed attempt: attempt n waits
    // reconnectionDelay x 2^n, randomised by +/- randomizationFactor, at most
    // reconnectionDelayMax. 0 attempts: no limit.
    bool reconnection = true;
    int reconnectionAttempts = 0;
    std::chrono::milliseconds reconnectionDelay{1000};
    std::chrono::milliseconds reconnectionDelayMax{5000};
    double randomizationFactor = 0.5;
    // From the start of each attempt (name lookup included) to the Engine.IO open packet.
    std::chrono::milliseconds timeout{20000};
    // Only the first failed attempt since the last connection is logged as a warning; the
    // later ones go to the debug log (a server that is not there is retried quietly).
    bool quietRetries = false;

    // Emits waiting while the connection is not up; when full, the oldest are dropped,
    // counted, and told in one log line per overflow. A connection that is up takes every
    // emit (it writes them as fast as the socket takes them).
    std::size_t maxQueuedEmits = 10000;
    // A message from the server longer than this closes the connection as a protocol fault
    // (the server's own limit, maxPayload, is what its open packet says).
    std::size_t maxIncomingBytes = 1000000;

    // wss:// and https:// verify the server's certificate chain against the system's trust
    // store and its name against the URL's host; this file's CAs are trusted besides.
    std::filesystem::path extraCaFile;

    // Name lookups (bounded by the attempt's time-out and cancelled by Close); null: only
    // numeric addresses and "localhost" resolve.
    std::shared_ptr<const Engine::INameLookup> nameLookup;

    // Seeds the reconnection delays' draws, so a test replays them.
    std::uint64_t randomSeed = 0;
};

}  // namespace SocketIo
