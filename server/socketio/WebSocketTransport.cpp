// The WebSocket client over a TCP stream, or over OpenSSL on one: Beast's HTTP for the
// upgrade, then frames of the client's own through one ordered write queue.
#include "server/socketio/WebSocketTransport.h"

#include "server/socketio/WebSocketFrameReader.h"
#include "server/socketio/WebSocketFrameWriter.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <optional>
#include <random>
#include <type_traits>

namespace SocketIo {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// What a handshake answer may hold at most: its header and a refusal's body.
constexpr std::uint32_t MAX_HANDSHAKE_BYTES = 64 * 1024;
// How much one read asks the socket for.
constexpr std::size_t READ_CHUNK = 16 * 1024;
// Fixed by RFC 6455: the server appends the same text to the key before hashing, so with one
// character changed AcceptFor would match no conforming server.
constexpr std::string_view ACCEPT_SUFFIX = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// EVP_EncodeBlock writes four characters for every three bytes begun, plus a terminating zero that
// the extra byte makes room for. A 16-byte nonce needs a buffer of 25 and ends as 24 characters.
std::string Base64(const unsigned char* bytes, std::size_t size) {
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes,
                                        static_cast<int>(size));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string NewHandshakeKey() {
    unsigned char nonce[16];
    // RFC 6455 asks for a fresh random 16-byte nonce for each connection; std::random_device
    // stands in when OpenSSL cannot deliver one.
    if (RAND_bytes(nonce, sizeof nonce) != 1) {
        std::random_device device;
        for (unsigned char& byte : nonce) byte = static_cast<unsigned char>(device());
    }
    return Base64(nonce, sizeof nonce);
}

// Computes the Sec-WebSocket-Accept value the server must return: the SHA-1 of the Base64 key
// text, not of the decoded nonce, with the suffix appended. The 20-byte digest becomes 28
// characters.
std::string AcceptFor(const std::string& key) {
    const std::string joined = key + std::string(ACCEPT_SUFFIX);
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
    return Base64(digest, sizeof digest);
}

// OpenSSL's generic verification failure does not say what was wrong, so the verify result kept in
// `handle` supplies the detail. Other errors keep their own message.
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

// One implementation for both stream types; `if constexpr` picks the TLS parts. Connect leads
// through StartTls (TLS only), Handshake and ReadHandshake to `open`. After that Pump drives
// reading and StartWrite drives writing. Each asynchronous operation holds a shared_ptr to the
// transport, so an instance must be owned by a shared_ptr, as Create arranges.
template <typename Stream>
class AsioTransport final : public WebSocketTransport,
                            public std::enable_shared_from_this<AsioTransport<Stream>> {
public:
    static constexpr bool TLS = std::is_same_v<Stream, TlsStream>;

    AsioTransport(asio::io_context& io, std::unique_ptr<ssl::context> context,
                  std::size_t maxMessageBytes)
        : context(std::move(context)), stream(MakeStream(io)), reader(maxMessageBytes) {}

    // `done` travels from step to step of the handshake. The step that fails calls it with a text,
    // and ReadHandshake calls it with an empty string on success. An Abort on the way drops it
    // uncalled.
    void Connect(std::vector<tcp::endpoint> endpoints, Target target, Done done) override {
        auto self = this->shared_from_this();
        beast::get_lowest_layer(stream).async_connect(endpoints, [self, target = std::move(target),
                                                                  done = std::move(done)](
                                                                     beast::error_code ec,
                                                                     const tcp::endpoint&) mutable {
            if (self->aborted) return;
            if (ec) return done("cannot connect: " + ec.message());
            // Small messages go out as they are written, not held for a fuller segment.
            beast::error_code ignored;
            // The option only affects latency, so a failure to set it does not end the connection.
            beast::get_lowest_layer(self->stream).socket().set_option(tcp::no_delay(true), ignored);
            if constexpr (TLS) {
                self->StartTls(std::move(target), std::move(done));
            } else {
                self->Handshake(std::move(target), std::move(done));
            }
        });
    }

    // A handler serves one frame: Deliver clears `received` before calling it, so a caller that
    // wants more must call Read again. A second Read before a delivery replaces the waiting
    // handler.
    void Read(Received handler) override {
        received = std::move(handler);
        Pump();
    }

    // Only frames the text into `outgoing`; it starts no write itself, so several messages can
    // leave together.
    void Send(std::string_view text) override {
        writer.Append(WebSocketFrameWriter::TEXT, text, outgoing);
    }

    void Flush(Done done) override {
        if (outgoing.empty() && !writing) {
            // With nothing framed and no write running there is no completion to wait for. Posting
            // keeps `done` from running inside Flush, where the caller may not be ready for it.
            asio::post(stream.get_executor(),
                       [self = this->shared_from_this(), done = std::move(done)] {
                           if (!self->aborted) done({});
                       });
            return;
        }
        waiting.push_back(std::move(done));
        StartWrite();
    }

    void Close(Done done) override {
        open = false;
        if (closeSent) {
            closeDone = std::move(done);
            return;
        }
        // Set before Pump is called, because its loop condition relies on this flag to keep
        // reading when no handler waits. The flag also keeps a second close frame from being sent.
        closeSent = true;
        closeDone = std::move(done);
        writer.AppendClose(WebSocketFrameReader::NORMAL, outgoing);
        StartWrite();
        Pump();  // the server's answer is read even when nobody waits for a message
    }

    // The stored callbacks are dropped uncalled, which also releases whatever they captured.
    // Closing the socket makes pending operations complete with an error, and their handlers
    // return on seeing `aborted`, so the flag has to be set first.
    void Abort() override {
        aborted = true;
        open = false;
        received = nullptr;
        closeDone = nullptr;
        waiting.clear();
        inflightWaiting.clear();
        beast::get_lowest_layer(stream).close();
    }

    bool IsOpen() const override { return open; }

private:
    // Runs in the constructor's initializer list and reads the member `context`, which must
    // therefore be declared, and so initialized, before `stream`.
    Stream MakeStream(asio::io_context& io) {
        if constexpr (TLS) {
            return Stream(io, *context);
        } else {
            return Stream(io);
        }
    }

    // --- the handshake

    void StartTls(Target target, Done done) {
        SSL* handle = stream.native_handle();
        beast::error_code notAddress;
        asio::ip::make_address(target.host, notAddress);
        // SNI names a host; an address is never sent as one.
        if (notAddress && SSL_set_tlsext_host_name(handle, target.host.c_str()) != 1)
            return done("cannot set the server name for TLS");
        // Chain verification alone would accept a valid certificate issued for another host; this
        // callback adds the comparison with `target.host`. It must be in place before the
        // handshake starts.
        stream.set_verify_callback(ssl::host_name_verification(target.host));
        auto self = this->shared_from_this();
        stream.async_handshake(ssl::stream_base::client,
                               [self, target = std::move(target),
                                done = std::move(done)](beast::error_code ec) mutable {
                                   if (self->aborted) return;
                                   if (ec)
                                       return done("the TLS handshake failed: " +
                                                   DescribeTls(ec, self->stream.native_handle()));
                                   self->Handshake(std::move(target), std::move(done));
                               });
    }

    void Handshake(Target target, Done done) {
        // Kept in a member because ReadHandshake later computes the expected accept value from it.
        // `request` is a member too, since async_write uses it until the write completes.
        key = NewHandshakeKey();
        request.method(http::verb::get);
        request.target(target.path);
        // Beast's notation for HTTP/1.1, the lowest version that allows an upgrade.
        request.version(11);
        request.set(http::field::host, target.hostHeader);
        request.set(http::field::upgrade, "websocket");
        request.set(http::field::connection, "Upgrade");
        request.set(http::field::sec_websocket_key, key);
        request.set(http::field::sec_websocket_version, "13");
        request.set(http::field::user_agent, "lifting-game-socketio/1");
        auto self = this->shared_from_this();
        http::async_write(stream, request,
                          [self, done = std::move(done)](beast::error_code ec, std::size_t) {
                              if (self->aborted) return;
                              if (ec)
                                  return done("the WebSocket handshake failed: " + ec.message());
                              self->ReadHandshake(std::move(done));
                          });
    }

    void ReadHandshake(Done done) {
        // The parser cannot be used for a second message, hence a fresh one in the optional. It
        // must live until async_read completes. Bytes read beyond the answer stay in `rx`, where
        // Pump finds frames the server sent right behind it.
        response.emplace();
        response->header_limit(MAX_HANDSHAKE_BYTES);
        response->body_limit(MAX_HANDSHAKE_BYTES);
        auto self = this->shared_from_this();
        http::async_read(
            stream, rx, *response,
            [self, done = std::move(done)](beast::error_code ec, std::size_t) {
                if (self->aborted) return;
                if (ec) return done("the WebSocket handshake failed: " + ec.message());
                const auto& answer = self->response->get();
                if (answer.result() != http::status::switching_protocols)
                    return done(fmt::format("the server refused the WebSocket handshake (HTTP {})",
                                            answer.result_int()));
                // Both comparisons ignore case, and Connection is searched as a list, so
                // "keep-alive, Upgrade" is accepted.
                if (!beast::iequals(answer[http::field::upgrade], "websocket") ||
                    !http::token_list(answer[http::field::connection]).exists("upgrade"))
                    return done("the WebSocket handshake failed: the answer is not an upgrade");
                // Shows that the answer was made for this very key, not by a server or cache that
                // does not speak WebSocket.
                if (answer[http::field::sec_websocket_accept] != AcceptFor(self->key))
                    return done(
                        "the WebSocket handshake failed: the server's Sec-WebSocket-Accept is "
                        "wrong");
                // The request offered no extension, and the frame reader treats the reserved bits
                // an extension might use as a fault.
                if (!answer[http::field::sec_websocket_extensions].empty())
                    return done(
                        "the WebSocket handshake failed: the server chose an extension that was "
                        "not offered");
                // `answer` refers into the parser and must not be used after this reset.
                self->response.reset();
                // Set before `done` runs, so that the callback already sees IsOpen() return true.
                self->open = true;
                done({});
            });
    }

    // --- reading

    // Hands out what the buffer holds, one item at a time, and reads the socket when it needs
    // more. A handler that asks for the next message at once is served by this loop, never by
    // a nested call.
    void Pump() {
        if (pumping || aborted) return;
        // A handler called from the loop may release the last outside reference; this one keeps
        // the members valid until the loop has ended.
        auto self = this->shared_from_this();
        pumping = true;
        // Without a waiting handler the loop stops and leaves further frames in `rx` until the
        // next Read. Once a close frame is sent it runs without one, to find the server's answer.
        while (!aborted && !socketFailed && (received || closeSent)) {
            std::size_t consumed = 0;
            const std::string_view bytes(static_cast<const char*>(rx.data().data()), rx.size());
            WebSocketFrameReader::Item item = reader.Next(bytes, consumed);
            // Needed for NeedMore as well, since fragments may have been taken into the reader's
            // message. An Item owns its payload, so giving up these bytes does not affect it.
            rx.consume(consumed);
            using Kind = WebSocketFrameReader::Kind;
            if (item.kind == Kind::NeedMore) {
                // The read's completion calls Pump again, with the rest of a partial frame still
                // at the front of `rx`.
                ReadSocket();
                break;
            }
            if (item.kind == Kind::Pong) continue;
            if (item.kind == Kind::Ping) {
                if (!closeSent) {
                    // A pong has to carry the ping's data back unchanged. After a close frame
                    // nothing more may be sent, hence the check above.
                    writer.Append(WebSocketFrameWriter::PONG, item.payload, outgoing);
                    StartWrite();
                }
                continue;
            }
            if (item.kind == Kind::Close) {
                open = false;
                if (closeSent) {
                    // The answer to our close: done.
                    if (Done finish = std::move(closeDone)) finish({});
                    break;
                }
                // The server's close: answered with its code, then reported once written.
                closeSent = true;
                // 1005 must not appear in a frame, so a close without a code is answered with
                // 1000.
                writer.AppendClose(item.code == WebSocketFrameReader::NO_CODE
                                       ? WebSocketFrameReader::NORMAL
                                       : item.code,
                                   outgoing);
                // Weak: a waiter the transport holds must not keep the transport alive.
                waiting.push_back(
                    [weak = this->weak_from_this(), code = item.code](const std::string&) {
                        const auto self = weak.lock();
                        if (!self) return;
                        self->Deliver(
                            Frame{fmt::format("the server closed the WebSocket (code {})",
                                              code == WebSocketFrameReader::NO_CODE ? 0 : code),
                                  false,
                                  true,
                                  {}});
                    });
                StartWrite();
                break;
            }
            if (item.kind == Kind::Fault) {
                open = false;
                // A fault found after our own close frame gets no second one.
                if (!closeSent) {
                    closeSent = true;
                    writer.AppendClose(item.code, outgoing);
                    StartWrite();
                }
                // Stops the loop for good although the socket itself may still work: the reader
                // would only repeat the fault, and each later Read would be handed it again.
                socketFailed = true;
                // The flag lets the handler tell a message over the size limit from other faults.
                Deliver(Frame{item.error, item.code == WebSocketFrameReader::TOO_BIG, true, {}});
                break;
            }
            if (closeSent) continue;  // messages after our close frame are not read
            // If the handler calls Read, the nested Pump returns at once because `pumping` is set,
            // and this loop goes on with the new handler. A burst of small messages thus does not
            // deepen the stack.
            Deliver(Frame{{}, false, item.kind == Kind::Text, std::move(item.payload)});
        }
        pumping = false;
    }

    // A frame to the waiting handler, if any; it may ask for the next one at once.
    void Deliver(Frame frame) {
        // Without a waiting handler the frame is dropped, not kept for a later Read.
        if (aborted || !received) return;
        // Moved to a local first: the handler may call Read, which assigns `received`, or Abort,
        // which clears it, and neither may destroy the function that is running.
        Received handler = std::move(received);
        received = nullptr;
        handler(std::move(frame));
    }

    void ReadSocket() {
        // Read and Close can both bring Pump here while a read is pending; a second one would
        // prepare the same buffer space again.
        if (socketReading) return;
        socketReading = true;
        auto self = this->shared_from_this();
        stream.async_read_some(rx.prepare(READ_CHUNK),
                               [self](beast::error_code ec, std::size_t size) {
                                   self->socketReading = false;
                                   if (self->aborted) return;
                                   if (ec) {
                                       self->open = false;
                                       self->socketFailed = true;
                                       // After our own close a lost connection ends the wait for
                                       // the server's answer, so the error goes to Close's
                                       // callback first and to the reader's handler only if there
                                       // is none.
                                       if (Done finish = std::move(self->closeDone))
                                           return finish(ec.message());
                                       return self->Deliver(Frame{ec.message(), false, true, {}});
                                   }
                                   self->rx.commit(size);
                                   self->Pump();
                               });
    }

    // --- writing: everything framed so far, in one write, one write at a time

    void StartWrite() {
        // Frames added during a write stay in `outgoing`, and its completion starts the next one.
        // Overlapping async_write calls on one stream could mix their bytes.
        if (writing || outgoing.empty() || aborted) return;
        writing = true;
        inflight.clear();
        // async_write reads from `inflight` until it completes, while appending to `outgoing` may
        // move its storage. The swap separates the two and hands the old capacity back for reuse.
        inflight.swap(outgoing);
        inflightWaiting.swap(waiting);
        auto self = this->shared_from_this();
        asio::async_write(
            stream, asio::buffer(inflight), [self](beast::error_code ec, std::size_t) {
                // Cleared before the callbacks run, so a Flush made by one of them can start the
                // next write directly.
                self->writing = false;
                if (self->aborted) return;
                std::vector<Done> finished;
                // Taken into a local because such a Flush swaps `inflightWaiting`, and Abort
                // clears it, while the loop below is still walking the list.
                finished.swap(self->inflightWaiting);
                const std::string error = ec ? "writing failed: " + ec.message() : std::string();
                if (ec) self->open = false;
                for (Done& done : finished) done(error);
                // Sends what was framed during the write; it does nothing if a callback has
                // already started one.
                if (!ec) self->StartWrite();
            });
    }

    std::unique_ptr<ssl::context> context;  // before the stream, which keeps a reference
    Stream stream;
    std::string key;
    http::request<http::empty_body> request;
    std::optional<http::response_parser<http::string_body>> response;

    WebSocketFrameReader reader;
    // Shared by the handshake and the frame reading, so bytes that arrive behind the HTTP answer
    // are not lost.
    beast::flat_buffer rx;
    Received received;
    bool pumping = false;
    bool socketReading = false;
    // No more reading: set by a read error and also by a protocol fault, when the socket itself
    // may still be up.
    bool socketFailed = false;

    WebSocketFrameWriter writer;
    std::string outgoing;
    std::string inflight;
    std::vector<Done> waiting;  // for the bytes in `outgoing`
    std::vector<Done> inflightWaiting;
    bool writing = false;

    // True from the accepted handshake until either side closes, a fault, a read or write error,
    // or Abort.
    bool open = false;
    // Set as soon as a close frame is queued, whether our own or the reply to the server's.
    bool closeSent = false;
    Done closeDone;
    bool aborted = false;
};

}  // namespace

std::shared_ptr<WebSocketTransport> WebSocketTransport::Create(
    asio::io_context& io, bool tls, const std::filesystem::path& extraCaFile,
    std::size_t maxMessageBytes, std::string& error) {
    // A plain stream never touches the context, so it gets none.
    if (!tls) return std::make_shared<AsioTransport<PlainStream>>(io, nullptr, maxMessageBytes);
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    beast::error_code ec;
    // Without verify_peer a client handshake would go through even when the server's certificate
    // fails verification.
    context->set_verify_mode(ssl::verify_peer, ec);
    if (!ec) context->set_default_verify_paths(ec);
    // Adds to the system's certificates instead of replacing them. Each step runs only if the one
    // before succeeded, so `ec` still holds the first failure when it is reported.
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
    return std::make_shared<AsioTransport<TlsStream>>(io, std::move(context), maxMessageBytes);
}

}  // namespace SocketIo
