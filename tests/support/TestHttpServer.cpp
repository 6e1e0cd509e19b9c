// The test server: Beast over Asio on its own thread, and the openssl-made certificates.
#include "support/TestHttpServer.h"

#include "tests/support/TempFolder.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Engine::Testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Serves canned HTTP or HTTPS answers on a loopback port, and makes the certificates for the HTTPS
// case by running openssl. One thread runs the io context: it accepts a connection, gives it a
// session, reads one request, looks up its route, answers after the route's delay and shuts the
// connection down. Tests call in from their own threads, so routes, request counts and kept
// sessions are shared under the mutex.
struct TestHttpServer::State {
    asio::io_context io;
    ssl::context context{ssl::context::tls_server};
    bool tls = false;
    tcp::acceptor acceptor{io};
    mutable std::mutex mutex;
    std::map<std::string, TestRoute> routes;
    std::map<std::string, int> counts;
    mutable std::condition_variable counted;
    std::vector<std::shared_ptr<void>> kept;  // silent sessions, held open until the end
    std::thread thread;

    void Accept();
    std::optional<TestRoute> Take(const std::string& target) {
        // The query is cut off before lookup: "/a?x=1" counts and routes as "/a". Without a '?',
        // find gives npos and the whole target stays.
        const std::string path = target.substr(0, target.find('?'));
        std::lock_guard lock(mutex);
        // Counted before the route is looked up, so unknown paths count too, and a waiting test
        // can wake before the answer has been sent.
        ++counts[path];
        counted.notify_all();
        auto it = routes.find(path);
        if (it == routes.end()) return std::nullopt;
        return it->second;
    }
};

namespace {

// One connection with one request. Each pending callback holds a shared pointer to the session,
// which keeps it alive; when a handshake or read fails, no new step starts, the last pointer goes
// and the socket closes with it.
template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    template <typename... Args>
    Session(TestHttpServer::State& state, Args&&... args)
        : state(state), stream(std::forward<Args>(args)...) {}

    void Start() {
        if constexpr (std::is_same_v<Stream, ssl::stream<beast::tcp_stream>>)
            stream.async_handshake(ssl::stream_base::server,
                                   [self = this->shared_from_this()](beast::error_code ec) {
                                       if (!ec) self->Read();
                                   });
        else
            Read();
    }

private:
    void Read() {
        http::async_read(stream, buffer, request,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!ec) self->Answer();
                         });
    }

    void Answer() {
        const std::optional<TestRoute> route = state.Take(std::string(request.target()));
        // No further callback is pending here, so without the pointer in kept the session would
        // end and the client would see a closed connection instead of silence.
        if (route && route->silent) {
            std::lock_guard lock(state.mutex);
            state.kept.push_back(this->shared_from_this());
            return;
        }
        response.version(11);
        response.keep_alive(false);
        response.result(route ? route->status : 404);
        response.body() = route ? route->body : "no such route";
        if (route)
            for (const auto& [name, value] : route->headers) response.set(name, value);
        // Sets Content-Length from the body, so it must follow the body's assignment.
        response.prepare_payload();
        timer.expires_after(route ? route->delay : std::chrono::milliseconds(0));
        // A zero delay also goes through the timer, so every answer takes the same path.
        timer.async_wait([self = this->shared_from_this()](beast::error_code) {
            http::async_write(self->stream, self->response, [self](beast::error_code, std::size_t) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream)
                    .socket()
                    .shutdown(tcp::socket::shutdown_both, ignored);
            });
        });
    }

    TestHttpServer::State& state;
    Stream stream;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
    // Built from the stream's executor, so it must stay declared after stream.
    asio::steady_timer timer{beast::get_lowest_layer(stream).get_executor()};
};

}  // namespace

void TestHttpServer::State::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor ends the pending accept with an error, which stops the loop here.
        if (ec) return;
        if (tls)
            std::make_shared<Session<ssl::stream<beast::tcp_stream>>>(*this, std::move(socket),
                                                                      context)
                ->Start();
        else
            std::make_shared<Session<beast::tcp_stream>>(*this, std::move(socket))->Start();
        // One async_accept takes one connection, so the next must be asked for each time.
        Accept();
    });
}

TestHttpServer::TestHttpServer(std::optional<Tls> tls) : state(std::make_unique<State>()) {
    if (tls) {
        state->tls = true;
        state->context.use_certificate_chain_file(tls->certificateChain.string());
        state->context.use_private_key_file(tls->privateKey.string(), ssl::context::pem);
    }
    // Port 0 lets the system pick a free port; Url reads the chosen one back from the acceptor.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state->acceptor.open(endpoint.protocol());
    state->acceptor.set_option(tcp::acceptor::reuse_address(true));
    state->acceptor.bind(endpoint);
    state->acceptor.listen();
    // Must come before the thread starts: run() returns at once when the context has no work.
    state->Accept();
    state->thread = std::thread([s = state.get()] { s->io.run(); });
}

TestHttpServer::~TestHttpServer() {
    // Posted so that the acceptor is closed on the thread that uses it. Stopping the context lets
    // run() return without waiting for open sessions or delayed answers.
    asio::post(state->io, [s = state.get()] {
        beast::error_code ignored;
        s->acceptor.close(ignored);
        s->io.stop();
    });
    state->thread.join();
    // Only after the join, when no session can be added any more, and while the io context their
    // sockets belong to still exists.
    state->kept.clear();
}

void TestHttpServer::Route(const std::string& path, TestRoute route) {
    std::lock_guard lock(state->mutex);
    state->routes[path] = std::move(route);
}

std::string TestHttpServer::Url(const std::string& path) const {
    return (state->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") +
           std::to_string(state->acceptor.local_endpoint().port()) + path;
}

bool TestHttpServer::WaitForRequests(const std::string& path, int count,
                                     std::chrono::milliseconds limit) const {
    std::unique_lock lock(state->mutex);
    // Requests that came before the call count as well; false means the limit passed with fewer
    // than count.
    return state->counted.wait_for(lock, limit, [&] {
        auto it = state->counts.find(path);
        return it != state->counts.end() && it->second >= count;
    });
}

int TestHttpServer::GetRequestCount(const std::string& path) const {
    std::lock_guard lock(state->mutex);
    auto it = state->counts.find(path);
    return it == state->counts.end() ? 0 : it->second;
}

namespace {

// Goes through the shell with its output discarded, so the exception's text carries the command to
// repeat by hand.
void Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("test certificates: this failed (is openssl installed?): " +
                                 command);
}

}  // namespace

const TestCertificates& TestCertificates::Get() {
    // Made once per process, on the first call. If a command throws, the static stays unset and
    // the next call tries again in the same folder.
    static const TestCertificates made = [] {
        static const TempFolder folder;  // removed at exit
        const std::filesystem::path dir = folder.GetPath();
        // Holds only the opening quote; each use closes it after the file name, as in d +
        // "ca.key'".
        const std::string d = "'" + dir.string() + "/";
        // With -nodes the keys have no passphrase, so the server can load them unattended.
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
        Run("openssl req -x509" + key + " -keyout " + d + "ca.key' -out " + d +
            "ca.pem' -subj '/CN=Lift Test CA'" +
            " -addext 'basicConstraints=critical,CA:TRUE' -addext "
            "'keyUsage=critical,keyCertSign,cRLSign'");
        const auto signedBy = [&](const std::string& name, const std::string& altName) {
            Run("openssl req" + key + " -keyout " + d + name + ".key' -out " + d + name +
                ".csr' -subj '/CN=lift-test'");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before openssl reads it.
            std::ofstream(dir / (name + ".ext"))
                << "subjectAltName=" << altName
                << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
            Run("openssl x509 -req -days 2 -in " + d + name + ".csr' -CA " + d + "ca.pem' -CAkey " +
                d + "ca.key' -CAcreateserial -out " + d + name + ".pem' -extfile " + d + name +
                ".ext'");
        };
        // The first certificate matches the address in Url. The second has the same issuer but
        // another name, so a client that trusts the CA can refuse it only for the name.
        signedBy("server", "IP:127.0.0.1");
        signedBy("other", "DNS:config.example.com");
        // The reverse case: the address matches, but the test CA did not sign it.
        Run("openssl req -x509" + key + " -keyout " + d + "self.key' -out " + d +
            "self.pem' -subj '/CN=127.0.0.1'" + " -addext 'subjectAltName=IP:127.0.0.1'");
        TestCertificates c;
        c.caCertificate = dir / "ca.pem";
        c.trusted = {dir / "server.pem", dir / "server.key"};
        c.otherName = {dir / "other.pem", dir / "other.key"};
        c.selfSigned = {dir / "self.pem", dir / "self.key"};
        return c;
    }();
    return made;
}

}  // namespace Engine::Testing
