// Engine.IO framing and Socket.IO packets.
#include "server/socketio/PacketFormat.h"

#include "server/socketio/JsonPacketCodec.h"
#include "server/socketio/JsonSyntax.h"
#include "server/socketio/SocketPacket.h"

#include "engine/Utf8.h"

#include <fmt/format.h>

#include <exception>

namespace SocketIo {
namespace {

// A server's timing beyond a day is no timing a client can keep.
constexpr std::int64_t MAX_PING_MS = 24LL * 3600 * 1000;
// More digits than this do not fit in a long long.
constexpr std::size_t MAX_ID_DIGITS = 18;

// Compares against the ASCII range directly, so the locale plays no part and a negative char is
// simply no digit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Strips only the four characters JSON counts as whitespace. The result is a view into `text`, so
// it lives no longer than the caller's buffer; text of whitespace alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// None stands for a missing key as well as for a value of the wrong kind, so ParseOpen needs one
// test for both. A negative number, a fraction such as 25000.0 and a quoted "25000" are all
// refused, because the JSON library does not hold them as unsigned integers.
std::optional<std::chrono::milliseconds> Milliseconds(const nlohmann::json& object,
                                                      const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
    const auto value = found->get<std::uint64_t>();
    // The range is checked while the value is still unsigned, so the cast below cannot turn a huge
    // number negative. 86400000 passes, 86400001 does not.
    if (value == 0 || value > static_cast<std::uint64_t>(MAX_PING_MS)) return std::nullopt;
    return std::chrono::milliseconds(static_cast<std::int64_t>(value));
}

// `text` as a JSON string. Event names are plain words, written as they are; anything to
// escape, or bytes that are not UTF-8 (as U+FFFD), take the JSON library's writer.
void AppendQuoted(std::string_view text, std::string& out) {
    bool plain = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // JSON forbids raw control characters below 0x20 inside a string, and the quote and
        // backslash need escapes. Valid UTF-8 beyond ASCII also leaves the fast path, since this
        // loop does not check sequences.
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (!plain) {
        // The arguments ask for no indentation and for UTF-8 left unescaped. The replace handler
        // matters: with the default strict one, dump throws on invalid UTF-8, and AppendEvent has
        // already written part of the frame by then.
        out += nlohmann::json(std::string(text))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

}  // namespace

// Looks at the first character only and leaves the payload to ParseOpen or ParseSocket. The
// returned data points into `frame`, which must outlive the packet. For 42["move",1] the type is
// Message and the data is 2["move",1].
std::optional<PacketFormat::EnginePacket> PacketFormat::ParseEngine(std::string_view frame,
                                                                    std::string& error) {
    if (frame.empty()) {
        error = "an empty frame";
        return std::nullopt;
    }
    const char type = frame.front();
    if (type < '0' || type > '6') {
        error = fmt::format("an unknown Engine.IO packet type {}",
                            Engine::Utf8::Quote(frame.substr(0, 1)));
        return std::nullopt;
    }
    EnginePacket packet;
    // The cast relies on EngineType listing its values in wire order, from Open as 0 to Noop as 6;
    // reordering the enum would change the protocol.
    packet.type = static_cast<EngineType>(type - '0');
    packet.data = frame.substr(1);
    return packet;
}

std::optional<PacketFormat::OpenPacket> PacketFormat::ParseOpen(std::string_view data,
                                                                std::string& error) {
    nlohmann::json object;
    try {
        // ParseChecked may throw, and callers are promised that bad input does not, so the
        // exception becomes an error text here.
        object = JsonPacketCodec::ParseChecked(data);
    } catch (const std::exception& e) {
        error = fmt::format("an open packet that is not read: {}", e.what());
        return std::nullopt;
    }
    if (!object.is_object()) {
        error = "an open packet that is not a JSON object";
        return std::nullopt;
    }
    OpenPacket open;
    const auto sid = object.find("sid");
    const auto interval = Milliseconds(object, "pingInterval");
    const auto timeout = Milliseconds(object, "pingTimeout");
    if (sid == object.end() || !sid->is_string() || !interval || !timeout) {
        error =
            "an open packet without a sid, pingInterval and pingTimeout (whole milliseconds "
            "from 1 to a day)";
        return std::nullopt;
    }
    open.sid = sid->get<std::string>();
    open.pingInterval = *interval;
    open.pingTimeout = *timeout;
    // maxPayload is optional: without it the struct's default of 1000000 stays. When present it
    // must be valid, as a wrong value fails the whole packet rather than falling back to the
    // default.
    if (const auto max = object.find("maxPayload"); max != object.end()) {
        if (!max->is_number_unsigned() || max->get<std::uint64_t>() == 0) {
            error = "an open packet whose maxPayload is not a whole number above 0";
            return std::nullopt;
        }
        // Where size_t is narrower than 64 bits, a larger limit is held at SIZE_MAX instead of
        // being cut to its low bits.
        open.maxPayload =
            static_cast<std::size_t>(std::min<std::uint64_t>(max->get<std::uint64_t>(), SIZE_MAX));
    }
    return open;
}

// Reads the header from left to right: type digit, optional namespace, optional acknowledgement
// id; the rest is data, not yet checked as JSON. So 213["a"] gives type 2, id 13 and data ["a"],
// and 2/chat,["a"] gives namespace /chat and no id.
std::optional<PacketFormat::SocketMessage> PacketFormat::ParseSocket(std::string_view data,
                                                                     std::string& error) {
    if (data.empty() || data.front() < '0' || data.front() > '6') {
        error = data.empty() ? "an empty Socket.IO packet"
                             : fmt::format("an unknown Socket.IO packet type {}",
                                           Engine::Utf8::Quote(data.substr(0, 1)));
        return std::nullopt;
    }
    SocketMessage message;
    message.type = data.front() - '0';
    std::size_t at = 1;
    // Types 5 and 6 pass the digit test above so that they get an error of their own instead of
    // being called unknown.
    if (message.type >= 5) {
        error = "a binary Socket.IO packet, which this client does not take";
        return std::nullopt;
    }
    // A namespace is recognised by its slash and runs to the comma. Without a comma it takes the
    // whole rest, as in 0/chat, and the data stays empty.
    if (at < data.size() && data[at] == '/') {
        const std::size_t comma = data.find(',', at);
        const std::size_t end = comma == std::string_view::npos ? data.size() : comma;
        message.nsp = std::string(data.substr(at, end - at));
        at = comma == std::string_view::npos ? data.size() : comma + 1;
    }
    const std::size_t digits = at;
    while (at < data.size() && IsDigit(data[at])) ++at;
    if (at > digits) {
        // This limit keeps stoll from throwing: the text is digits only, and eighteen nines still
        // fit in a long long.
        if (at - digits > MAX_ID_DIGITS) {
            error = "an acknowledgement id of more than 18 digits";
            return std::nullopt;
        }
        message.id = std::stoll(std::string(data.substr(digits, at - digits)));
    }
    message.data = data.substr(at);
    return message;
}

std::optional<PacketFormat::Event> PacketFormat::DecodeEvent(std::string_view data,
                                                             const IPacketCodec& codec,
                                                             std::string& error) {
    std::vector<nlohmann::json> elements;
    try {
        elements = codec.Decode(data);
    } catch (const std::exception& e) {
        error = fmt::format("an event that is not read: {}", e.what());
        return std::nullopt;
    }
    // The empty test comes first because front() on an empty vector is undefined.
    if (elements.empty() || !elements.front().is_string()) {
        error = "an event whose first element is not its name (a string)";
        return std::nullopt;
    }
    Event event;
    event.name = elements.front().get<std::string>();
    // The arguments are moved, not copied, starting at the second element; an event with a name
    // alone gets an empty list.
    event.args.assign(std::make_move_iterator(elements.begin() + 1),
                      std::make_move_iterator(elements.end()));
    return event;
}

// Takes an object's non-empty "message" first, then a bare non-empty JSON string. Anything else,
// unparsable data included, reaches the fixed text at the end, so the result is never empty.
std::string PacketFormat::ConnectErrorMessage(std::string_view data) {
    try {
        const nlohmann::json object = JsonPacketCodec::ParseChecked(data);
        if (object.is_object()) {
            const auto message = object.find("message");
            if (message != object.end() && message->is_string() &&
                !message->get_ref<const std::string&>().empty())
                return message->get<std::string>();
        }
        if (object.is_string() && !object.get_ref<const std::string&>().empty())
            return object.get<std::string>();
    } catch (const std::exception&) {
    }
    return "the server refused the connection (no readable reason)";
}

std::optional<std::string> PacketFormat::EncodeEvent(std::string_view name,
                                                     std::string_view encodedArguments,
                                                     std::string& error) {
    std::string frame;
    if (!AppendEvent(name, encodedArguments, frame, error)) return std::nullopt;
    return frame;
}

// Everything that can be refused is checked before the first append, which is what leaves `out`
// untouched on failure.
bool PacketFormat::AppendEvent(std::string_view name, std::string_view encodedArguments,
                               std::string& out, std::string& error) {
    const std::string_view arguments = Trimmed(encodedArguments);
    // The size test guards front() and back() and the substr below: a lone "[" is refused here.
    if (arguments.size() < 2 || arguments.front() != '[' || arguments.back() != ']' ||
        !JsonSyntax::IsArray(arguments)) {
        // Not quoted: the arguments may carry a secret (a session token).
        error =
            fmt::format("the arguments ({} bytes) are not a JSON array", encodedArguments.size());
        return false;
    }
    // Dropping the outer brackets lets the name go in as first element without parsing the
    // arguments again. "[ ]" becomes empty, so no comma follows the name.
    const std::string_view inner = Trimmed(arguments.substr(1, arguments.size() - 2));
    out.reserve(out.size() + 6 + name.size() + inner.size() + 2);
    // 4 is the Engine.IO message type and 2 the Socket.IO event type. The name move with [1,2]
    // gives 42["move",1,2].
    out += "42[";
    AppendQuoted(name, out);
    if (!inner.empty()) {
        out += ',';
        out += inner;
    }
    out += ']';
    return true;
}

}  // namespace SocketIo
