// A Node.js peer of the Socket.IO client's tests (a script of tests/peer run by `node`): the
// port it listens on, the JSON lines it prints (read on a thread of their own, so a test
// waits on them), and commands written to its standard input. Killed when it goes.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace SocketIo::Testing {

class SocketIoPeer {
public:
    using Json = nlohmann::json;
    using Match = std::function<bool(const Json&)>;

    // Runs tests/peer/`script` with `arguments` and waits for its listening line.
    SocketIoPeer(const std::string& script, const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {LIFT_NODE_PROGRAM,
                                            std::string(LIFT_SOURCE_DIR) + "/tests/peer/" + script};
        command.insert(command.end(), arguments.begin(), arguments.end());
        child = std::make_unique<Engine::Testing::ChildProcess>(command, folder / "stderr.txt");
        reader = std::thread([this] {
            while (std::optional<std::string> line = child->ReadLine()) {
                Json record = Json::parse(*line, nullptr, false);
                if (record.is_discarded()) record = Json{{"type", "unreadable"}, {"line", *line}};
                std::lock_guard lock(mutex);
                records.push_back(std::move(record));
                changed.notify_all();
            }
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        });
        const Json listening = WaitFor([](const Json& r) { return r["type"] == "listening"; });
        if (listening.is_null())
            throw std::runtime_error("the peer " + script +
                                     " did not start listening: " + folder.Read("stderr.txt"));
        port = listening["port"].get<int>();
    }

    ~SocketIoPeer() { Kill(); }
    SocketIoPeer(const SocketIoPeer&) = delete;
    SocketIoPeer& operator=(const SocketIoPeer&) = delete;

    // Ends the process at once, as a crash would.
    void Kill() {
        if (!child) return;
        child->Signal(SIGKILL);
        if (reader.joinable()) reader.join();
        child.reset();
    }

    int Port() const { return port; }

    // The first record from `from` on that matches, waiting for it at most `limit`; null when
    // none came.
    Json WaitFor(const Match& match, std::size_t from = 0,
                 std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        std::unique_lock lock(mutex);
        Json found;
        changed.wait_for(lock, limit, [&] {
            for (std::size_t i = from; i < records.size(); ++i) {
                if (match(records[i])) {
                    found = records[i];
                    return true;
                }
            }
            return ended;
        });
        return found;
    }

    // Waits until `count` records match (at most `limit`); the matching records.
    std::vector<Json> WaitForCount(const Match& match, std::size_t count,
                                   std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        std::unique_lock lock(mutex);
        std::vector<Json> found;
        std::size_t scanned = 0;
        changed.wait_for(lock, limit, [&] {
            for (; scanned < records.size(); ++scanned)
                if (match(records[scanned])) found.push_back(records[scanned]);
            return found.size() >= count || ended;
        });
        return found;
    }

    std::vector<Json> Records() const {
        std::lock_guard lock(mutex);
        return records;
    }
    std::size_t RecordCount() const {
        std::lock_guard lock(mutex);
        return records.size();
    }
    std::vector<Json> Matching(const Match& match) const {
        std::vector<Json> found;
        for (const Json& r : Records())
            if (match(r)) found.push_back(r);
        return found;
    }

    // Writes the command and waits until the peer carried it out.
    void Command(const Json& command) {
        const std::size_t from = RecordCount();
        child->Write(command.dump() + "\n");
        if (WaitFor([](const Json& r) { return r["type"] == "done"; }, from).is_null())
            throw std::runtime_error("the peer did not carry out " + command.dump());
    }

    static Match OfType(std::string type) {
        return [type](const Json& r) { return r["type"] == type; };
    }

private:
    Engine::Testing::TempFolder folder;
    std::unique_ptr<Engine::Testing::ChildProcess> child;
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Json> records;
    bool ended = false;
    int port = 0;
};

}  // namespace SocketIo::Testing
