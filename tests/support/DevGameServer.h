// The development game server (tools/dev-server) as a peer of the tests that talk to the
// real server: started on 127.0.0.1 on a port it picks (--port 0), its watch lines read on a
// thread of their own (so a test can wait for what the server received, and name it when it
// fails), killed when the fixture goes. Needs the Node packages of scripts/setup-node.sh;
// the test program defines LIFT_SOURCE_DIR and LIFT_NODE_PROGRAM.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Testing {

class DevGameServer {
public:
    DevGameServer() {
        const std::string root = LIFT_SOURCE_DIR;
        child = std::make_unique<ChildProcess>(
            std::vector<std::string>{LIFT_NODE_PROGRAM, root + "/tools/dev-server/server.js",
                                     "--port", "0", "--host", "127.0.0.1"},
            folder / "stderr.txt");
        // The first line names the port; a server that cannot start ends its output first.
        const std::optional<std::string> first = child->ReadLine();
        const std::string prefix = "listening on port ";
        if (!first || first->rfind(prefix, 0) != 0)
            throw std::runtime_error(
                "the development server did not start listening (run "
                "scripts/setup-node.sh?): " +
                folder.Read("stderr.txt"));
        port = std::stoi(first->substr(prefix.size()));
        reader = std::thread([this] {
            while (std::optional<std::string> line = child->ReadLine()) {
                std::lock_guard lock(mutex);
                lines.push_back(std::move(*line));
                changed.notify_all();
            }
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        });
    }
    ~DevGameServer() {
        child->Signal(SIGKILL);
        if (reader.joinable()) reader.join();
    }
    DevGameServer(const DevGameServer&) = delete;
    DevGameServer& operator=(const DevGameServer&) = delete;

    int Port() const { return port; }
    // The address the game's client connects to.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/socket.io/"; }

    // New players of their own (each a connection and a session, then gone), each with the
    // properties of one entry of `players` ("score_3=300,name=Bo"; a score_<n> key ranks
    // it), stored by the time this returns; their user ids, in order. Throws when the
    // helper (tests/peer/dev-server-players.js) fails.
    std::vector<std::string> AddPlayers(const std::vector<std::string>& players) {
        const std::string root = LIFT_SOURCE_DIR;
        std::vector<std::string> command = {LIFT_NODE_PROGRAM,
                                            root + "/tests/peer/dev-server-players.js",
                                            "http://127.0.0.1:" + std::to_string(port)};
        command.insert(command.end(), players.begin(), players.end());
        ChildProcess helper(command, folder / "players-stderr.txt");
        const std::optional<std::string> line = helper.ReadLine();
        helper.Wait();
        if (!line || line->rfind("ready", 0) != 0)
            throw std::runtime_error("the players were not set up: " +
                                     folder.Read("players-stderr.txt"));
        std::vector<std::string> ids;
        std::istringstream words(line->substr(5));
        for (std::string id; words >> id;) ids.push_back(id);
        return ids;
    }

    // Waits until `count` watch lines contain `text` (at most `limit`, which only ends a
    // hang); false when they did not come, or the server ended first.
    bool WaitForLines(const std::string& text, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return CountLocked(text) >= count || ended; }) &&
               CountLocked(text) >= count;
    }

    // The watch lines so far and what the server wrote to its standard error, for failure
    // messages.
    std::string Output() const {
        std::lock_guard lock(mutex);
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all + folder.Read("stderr.txt");
    }

private:
    std::size_t CountLocked(const std::string& text) const {
        std::size_t n = 0;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    TempFolder folder;
    std::unique_ptr<ChildProcess> child;
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    bool ended = false;
    int port = 0;
};

}  // namespace Engine::Testing
