// An HTTP or HTTPS server on 127.0.0.1 (a free port) for tests of the service back ends.
// It answers the routes the test sets and counts the requests; it starts in its
// constructor and stops in its destructor.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Testing {

struct TestRoute {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Wait this long before answering.
    std::chrono::milliseconds delay{0};
    // Read the request and never answer.
    bool silent = false;
};

class TestHttpServer {
public:
    struct Tls {
        std::filesystem::path certificateChain;  // PEM
        std::filesystem::path privateKey;        // PEM
    };

    explicit TestHttpServer(std::optional<Tls> tls = std::nullopt);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Answers GET `path` (the target without the query) with `route`; other paths get 404.
    void Route(const std::string& path, TestRoute route);
    // "http[s]://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    int GetRequestCount(const std::string& path) const;
    // Blocks until `path` has been asked for `count` times in all, or `limit` passed (a
    // guard against a test that would hang); true when it has.
    bool WaitForRequests(const std::string& path, int count, std::chrono::milliseconds limit) const;

    struct State;  // the server's innards, in the .cpp

private:
    std::unique_ptr<State> state;
};

// Certificates made with the openssl command for one test program: a CA, a server
// certificate for 127.0.0.1 that it signed, one it signed for another name, and a
// self-signed one for 127.0.0.1 that nobody trusts.
struct TestCertificates {
    std::filesystem::path caCertificate;
    TestHttpServer::Tls trusted;
    TestHttpServer::Tls otherName;
    TestHttpServer::Tls selfSigned;

    // Made once per process in a temporary folder; throws when openssl fails.
    static const TestCertificates& Get();
};

}  // namespace Engine::Testing
