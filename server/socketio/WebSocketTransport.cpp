// Beast's WebSocket stream over a TCP stream, or over OpenSSL on one.
#include "server/socketio/WebSocketTransport.h"

#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <fmt/format.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <type_traits>

namespace SocketIo {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

std::string DescribeTls(const beast::error_code& ec, SSL* handle) {
    if (ec.category() == asio::error::get_ssl_category() &&
        ERR_GET_REASON(static_cast<unsigned long>(ec.value())) == SSL_R_CERTIFICATE_VERIFY_FAILED) {
        const long result = SSL_get_verify_result(handle);
        return fmt::format("the server's certificate is not trusted ({})",
                           result == X509_V_OK ? "its name does not match the host"
                                               : X509_verify_cert_error_string(result));
    }
    return ec.message();
}

std::string DescribeRead(const beast::error_code& ec, const websocket::close_reason& reason) {
    if (ec == websocket::error::closed)
        return fmt::format("the server closed the WebSocket (code {})", reason.code);
    if (ec == websocket::error::message_too_big) return "a message over the size limit";
    if (ec == websocket::error::bad_frame_payload)
        return "a text frame that is not UTF-8 (a WebSocket protocol fault)";
    return ec.message();
}

template <typename Stream>
class BeastTransport final : public WebSocketTransport,
                             public std::enable_shared_from_this<BeastTransport<Stream>> {
public:
    static constexpr bool TLS = std::is_same_v<Stream, TlsStream>;

    BeastTransport(asio::io_context& io, std::unique_ptr<ssl::context> context,
                   std::size_t maxMessageBytes)
        : context(std::move(context)), ws(MakeStream(io)) {
        ws.read_message_max(maxMessageBytes);
        ws.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(http::field::user_agent, "lifting-game-socketio/1");
        }));
    }

    void Connect(std::vector<tcp::endpoint> endpoints, Target target, Done done) override {
        auto self = this->shared_from_this();
        beast::get_lowest_layer(ws).async_connect(
            endpoints, [self, target = std::move(target), done = std::move(done)](
                           beast::error_code ec, const tcp::endpoint&) mutable {
                if (ec) return done("cannot connect: " + ec.message());
                // Small messages go out as they are written, not held for a fuller segment.
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true), ignored);
                if constexpr (TLS) {
                    self->StartTls(std::move(target), std::move(done));
                } else {
                    self->Handshake(std::move(target), std::move(done));
                }
            });
    }

    void Read(Received received) override {
        auto self = this->shared_from_this();
        ws.async_read(buffer,
                      [self, received = std::move(received)](beast::error_code ec, std::size_t) {
                          Frame frame;
                          if (ec) {
                              self->open = false;
                              frame.tooBig = ec == websocket::error::message_too_big;
                              frame.error = DescribeRead(ec, self->ws.reason());
                          } else {
                              frame.text = self->ws.got_text();
                              frame.payload = beast::buffers_to_string(self->buffer.data());
                              self->buffer.consume(self->buffer.size());
                          }
                          received(std::move(frame));
                      });
    }

    void Write(std::string text, Done done) override {
        auto self = this->shared_from_this();
        auto held = std::make_shared<std::string>(std::move(text));
        ws.text(true);
        ws.async_write(asio::buffer(*held),
                       [self, held, done = std::move(done)](beast::error_code ec, std::size_t) {
                           if (ec) {
                               self->open = false;
                               return done("writing failed: " + ec.message());
                           }
                           done({});
                       });
    }

    void Close(Done done) override {
        auto self = this->shared_from_this();
        open = false;
        ws.async_close(websocket::close_code::normal,
                       [self, done = std::move(done)](beast::error_code ec) {
                           done(ec ? ec.message() : std::string());
                       });
    }

    void Abort() override {
        open = false;
        beast::get_lowest_layer(ws).close();
    }

    bool IsOpen() const override { return open; }

private:
    Stream MakeStream(asio::io_context& io) {
        if constexpr (TLS) {
            return Stream(io, *context);
        } else {
            return Stream(io);
        }
    }

    void StartTls(Target target, Done done) {
        SSL* handle = ws.next_layer().native_handle();
        beast::error_code notAddress;
        asio::ip::make_address(target.host, notAddress);
        // SNI names a host; an address is never sent as one.
        if (notAddress && SSL_set_tlsext_host_name(handle, target.host.c_str()) != 1)
            return done("cannot set the server name for TLS");
        ws.next_layer().set_verify_callback(ssl::host_name_verification(target.host));
        auto self = this->shared_from_this();
        ws.next_layer().async_handshake(
            ssl::stream_base::client, [self, target = std::move(target),
                                       done = std::move(done)](beast::error_code ec) mutable {
                if (ec)
                    return done("the TLS handshake failed: " +
                                DescribeTls(ec, self->ws.next_layer().native_handle()));
                self->Handshake(std::move(target), std::move(done));
            });
    }

    void Handshake(Target target, Done done) {
        auto self = this->shared_from_this();
        ws.async_handshake(
            response, target.hostHeader, target.path,
            [self, done = std::move(done)](beast::error_code ec) {
                if (ec == websocket::error::upgrade_declined)
                    return done(fmt::format("the server refused the WebSocket handshake (HTTP {})",
                                            self->response.result_int()));
                if (ec) return done("the WebSocket handshake failed: " + ec.message());
                self->open = true;
                done({});
            });
    }

    std::unique_ptr<ssl::context> context;  // before the stream, which keeps a reference
    Stream ws;
    beast::flat_buffer buffer;
    websocket::response_type response;
    bool open = false;
};

}  // namespace

std::shared_ptr<WebSocketTransport> WebSocketTransport::Create(
    asio::io_context& io, bool tls, const std::filesystem::path& extraCaFile,
    std::size_t maxMessageBytes, std::string& error) {
    if (!tls) return std::make_shared<BeastTransport<PlainStream>>(io, nullptr, maxMessageBytes);
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    beast::error_code ec;
    context->set_verify_mode(ssl::verify_peer, ec);
    if (!ec) context->set_default_verify_paths(ec);
    if (!ec && !extraCaFile.empty()) context->load_verify_file(extraCaFile.string(), ec);
    if (ec) {
        error = "cannot load the trusted certificates: " + ec.message();
        return nullptr;
    }
    // The newest version both sides know is negotiated; nothing older than TLS 1.2.
    if (SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION) != 1) {
        error = "cannot require TLS 1.2 or newer";
        return nullptr;
    }
    return std::make_shared<BeastTransport<TlsStream>>(io, std::move(context), maxMessageBytes);
}

}  // namespace SocketIo
