// A DNS name server over UDP on 127.0.0.1 (a free port) for tests of name lookups: it
// answers A queries for the names the test adds, "no such name" for the rest, or, when
// silent, reads every query and never answers. It starts in its constructor and stops in
// its destructor.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace Engine::Testing {

class TestNameServer {
public:
    enum class Mode { Answering, Silent };

    explicit TestNameServer(Mode mode = Mode::Answering);
    ~TestNameServer();
    TestNameServer(const TestNameServer&) = delete;
    TestNameServer& operator=(const TestNameServer&) = delete;

    // Answers A queries for `name` (any letter case) with the IPv4 address `ipv4`.
    void Add(const std::string& name, const std::string& ipv4);
    // "127.0.0.1:<port>", as a name-server list takes it.
    std::string Address() const;
    int GetQueryCount() const;
    // Blocks until a query has arrived, or for at most `limit`; true when one arrived.
    bool WaitForQuery(std::chrono::milliseconds limit) const;

    struct State;  // the server's innards, in the .cpp

private:
    std::unique_ptr<State> state;
};

}  // namespace Engine::Testing
