// One WebSocket connection of the client's network thread, over TCP or TLS (Asio, with
// Boost.Beast for the HTTP upgrade): connect, handshake, read messages, write batches of
// messages, close. The framing is the client's own (WebSocketFrameReader/Writer) so that
// many messages go out in one write; every write, the replies to pings and the close frame
// included, goes through one queue, one write at a time. Handlers run on the io_context's
// thread; each keeps the transport alive until it ran, so aborting one never leaves a
// handler on freed memory. After Abort no handler is called.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SocketIo {

class WebSocketTransport {
public:
    struct Target {
        std::string host;        // for the certificate's name check and SNI
        std::string hostHeader;  // the handshake's Host
        std::string path;        // the handshake's request target
    };

    struct Frame {
        std::string error;  // empty when a frame arrived
        bool tooBig = false;
        bool text = true;
        std::string payload;
    };

    // An empty error: done.
    using Done = std::function<void(const std::string& error)>;
    using Received = std::function<void(Frame frame)>;

    // A plain transport, or a TLS one when `tls` (the chain verified against the system's
    // trust store and `extraCaFile`, the name against Target::host, TLS 1.2 at least).
    // Null with `error` set when the trust store cannot be loaded.
    static std::shared_ptr<WebSocketTransport> Create(boost::asio::io_context& io, bool tls,
                                                      const std::filesystem::path& extraCaFile,
                                                      std::size_t maxMessageBytes,
                                                      std::string& error);

    virtual ~WebSocketTransport() = default;

    // TCP connect to the first endpoint that answers, TLS handshake, WebSocket handshake.
    virtual void Connect(std::vector<boost::asio::ip::tcp::endpoint> endpoints, Target target,
                         Done done) = 0;
    // The next frame (one read at a time).
    virtual void Read(Received received) = 0;
    // Frames one text message into the outgoing buffer; nothing is written until Flush.
    virtual void Send(std::string_view text) = 0;
    // Writes everything sent so far in one write; `done` runs once it is written (or failed).
    // One Flush at a time: the next after `done`.
    virtual void Flush(Done done) = 0;
    // A WebSocket close frame, then the server's answer.
    virtual void Close(Done done) = 0;
    // Closes the socket now; pending operations end with errors.
    virtual void Abort() = 0;
    // Whether the WebSocket handshake completed and nothing closed it yet.
    virtual bool IsOpen() const = 0;
};

}  // namespace SocketIo
