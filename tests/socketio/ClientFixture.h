// The shared set-up of the Socket.IO client's tests: a headless world whose frames a test
// steps until a condition holds (with a real-time limit that only stops a hang), options
// with short reconnection delays and the test's seed, and a recorder of every callback.
#pragma once

#include "server/socketio/SocketIoClient.h"

#include "engine/World.h"
#include "tests/socketio/SocketIoPeer.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace SocketIo::Testing {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Every callback a client ran, as text lines: "connect", "disconnect <reason>",
// "error <text>", "reconnect", "event <name> <args as JSON>".
struct CallbackLog {
    std::vector<std::string> lines;

    void Attach(SocketIoClient& client, const std::vector<std::string>& events = {}) {
        client.On(ClientEventKind::Connect, [this](const SocketPacket* packet, const auto&) {
            lines.push_back(packet && packet->type == SocketPacket::CONNECT && packet->nsp == "/"
                                ? "connect"
                                : "connect without its packet");
        });
        client.On(ClientEventKind::Disconnect, [this](const SocketPacket*, const auto& args) {
            lines.push_back("disconnect " +
                            (args.empty() ? "" : args[0].template get<std::string>()));
        });
        client.On(ClientEventKind::Error, [this](const SocketPacket*, const auto& args) {
            lines.push_back("error " + (args.empty() ? "" : args[0].template get<std::string>()));
        });
        client.On("reconnect",
                  [this](const SocketPacket*, const auto&) { lines.push_back("reconnect"); });
        for (const std::string& name : events) {
            client.On(name, [this, name](const SocketPacket*, const std::vector<Json>& args) {
                lines.push_back("event " + name + " " + Json(args).dump());
            });
        }
    }

    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : lines) n += line.starts_with(prefix) ? 1 : 0;
        return n;
    }

    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
};

class ClientFixture : public ::testing::Test {
protected:
    ClientOptions Options(int port, const std::string& scheme = "http") const {
        ClientOptions options;
        options.url = scheme + "://127.0.0.1:" + std::to_string(port) + "/socket.io/";
        options.reconnectionDelay = 20ms;
        options.reconnectionDelayMax = 100ms;
        options.timeout = 10s;
        options.randomSeed = seed.Get();
        return options;
    }

    // Steps frames until `done` holds; false when the limit passed first.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world.Step(1.f / 60);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::string LogText() const {
        std::string text;
        for (const auto& line : log.Lines()) text += line.text + "\n";
        return text;
    }

    ::Testing::TestSeed seed;
    ::Testing::RecordingLogSink log;
    Engine::World world;
};

}  // namespace SocketIo::Testing
