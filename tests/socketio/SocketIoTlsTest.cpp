// wss against a local socket.io server over https with a certificate the test makes: a CA
// the client is told to trust connects; without it the attempt fails as untrusted, and the
// client never falls back to plain WebSocket.
#include "tests/socketio/ClientFixture.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <sys/wait.h>

namespace SocketIo::Testing {
namespace {

// Each test gets its own certificate: GoogleTest builds a new fixture object per test and runs
// SetUp before the body. The body then passes PeerArguments to the peer, so the server presents
// cert.pem, and decides through extraCaFile whether the client knows that same file as a CA.
class SocketIoTlsTest : public ClientFixture {
protected:
    void SetUp() override {
        // A self-signed certificate for localhost and 127.0.0.1, its own CA.
        Engine::Testing::ChildProcess openssl(
            {LIFT_OPENSSL_PROGRAM, "req", "-x509", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=localhost",
             "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
             (certificates / "key.pem").string(), "-out", (certificates / "cert.pem").string()},
            certificates / "openssl.txt");
        // Gives openssl an end of file on its standard input, so it cannot sit waiting for an
        // answer from the test.
        openssl.CloseInput();
        // Blocks until openssl has ended, so both PEM files are finished before a peer is pointed
        // at them.
        const int status = openssl.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << certificates.Read("openssl.txt");
    }

    std::vector<std::string> PeerArguments() const {
        return {"--cert", (certificates / "cert.pem").string(), "--key",
                (certificates / "key.pem").string()};
    }

    // Declared in the fixture, so it outlives the peer and client, which are locals of the test
    // body and use paths inside it.
    Engine::Testing::TempFolder certificates;
};

TEST_F(SocketIoTlsTest, ATrustedCertificateConnectsOverWss) {
    SocketIoPeer peer("socketio-peer.js", PeerArguments());
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        ClientOptions options = Options(peer.Port(), "https");
        options.url =
            std::string("wss://") + host + ":" + std::to_string(peer.Port()) + "/socket.io/";
        options.extraCaFile = certificates / "cert.pem";
        SocketIoClient client(world, options);
        CallbackLog callbacks;
        callbacks.Attach(client, {"back"});
        // Emitted before Open, so it has to wait in the client until the connection is up; its
        // arrival is checked below.
        client.Emit("over-tls", "[1]");
        client.Open();
        ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); })) << LogText();
        ASSERT_FALSE(peer.WaitFor([](const Json& r) { return r.value("name", "") == "over-tls"; })
                         .is_null());
        // The other direction: the server emits and the client's callback has to see it.
        peer.Command({{"cmd", "emit"}, {"name", "back"}, {"args", {"secure"}}});
        ASSERT_TRUE(StepUntil([&] { return callbacks.Count("event back") == 1; }))
            << callbacks.Text();
        EXPECT_EQ(callbacks.lines.back(), R"(event back ["secure"])");
        peer.Command({{"cmd", "drop"}});
    }
}

TEST_F(SocketIoTlsTest, AnUntrustedCertificateIsAFailedAttemptAndNeverPlainText) {
    SocketIoPeer peer("socketio-peer.js", PeerArguments());
    ClientOptions options = Options(peer.Port());
    options.url = "https://localhost:" + std::to_string(peer.Port()) + "/socket.io/";
    SocketIoClient client(world, options);
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Emit("secret", "[\"must not leave\"]");
    client.Open();
    // Waiting for a second error lets the client try again, so the checks below cover a retry as
    // well as the first attempt.
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error") >= 2; })) << callbacks.Text();
    EXPECT_NE(callbacks.lines[0].find("the server's certificate is not trusted"), std::string::npos)
        << callbacks.Text();
    EXPECT_EQ(callbacks.Count("connect"), 0);
    EXPECT_TRUE(peer.Matching(SocketIoPeer::OfType("connection")).empty())
        << "no Socket.IO connection, over TLS or in plain";
    EXPECT_TRUE(peer.Matching(SocketIoPeer::OfType("event")).empty());
    // The emit was neither sent nor dropped by the failed attempts.
    EXPECT_EQ(client.QueuedEmits(), 1u) << "the emit waits for a trusted connection";
}

TEST_F(SocketIoTlsTest, ACertificateForAnotherNameIsRefused) {
    SocketIoPeer peer("socketio-peer.js", PeerArguments());
    ClientOptions options = Options(peer.Port());
    // Trusted, but made for localhost and 127.0.0.1, not for this name.
    options.url = "https://other.localhost:" + std::to_string(peer.Port()) + "/socket.io/";
    // With the CA known, the name is the one thing left to refuse.
    options.extraCaFile = certificates / "cert.pem";
    SocketIoClient client(world, options);
    CallbackLog callbacks;
    callbacks.Attach(client);
    client.Open();
    ASSERT_TRUE(StepUntil([&] { return callbacks.Count("error") >= 1; })) << callbacks.Text();
    EXPECT_NE(callbacks.lines[0].find("not trusted"), std::string::npos) << callbacks.Text();
    EXPECT_EQ(callbacks.Count("connect"), 0);
}

}  // namespace
}  // namespace SocketIo::Testing
