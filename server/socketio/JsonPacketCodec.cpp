// Plain JSON event data, checked before parsing.
#include "server/socketio/JsonPacketCodec.h"

#include "engine/Utf8.h"

#include <fmt/format.h>

#include <stdexcept>

namespace SocketIo {

bool JsonPacketCodec::NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

nlohmann::json JsonPacketCodec::ParseChecked(std::string_view text) {
    if (!Engine::Utf8::IsValid(text)) throw std::runtime_error("the text is not valid UTF-8");
    // No JSON text holds a raw NUL byte, and the parser would take one as the end of its
    // input, reading what comes before it alone.
    if (text.find('\0') != std::string_view::npos)
        throw std::runtime_error("the text holds a NUL byte");
    if (NestsDeeperThan(text, MAX_DEPTH))
        throw std::runtime_error(
            fmt::format("the JSON is nested deeper than {} levels", JsonPacketCodec::MAX_DEPTH));
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Only the position: the parser's own message quotes what it read, which may be a
        // secret the server sent.
        throw std::runtime_error(fmt::format("not valid JSON (at byte {})", e.byte));
    } catch (const nlohmann::json::out_of_range&) {
        throw std::runtime_error("not valid JSON (a number past the range of a double)");
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(fmt::format("not valid JSON (error {})", e.id));
    }
}

std::vector<nlohmann::json> JsonPacketCodec::Decode(std::string_view text) const {
    nlohmann::json value = ParseChecked(text);
    if (!value.is_array())
        throw std::runtime_error(std::string("expected a JSON array, got ") + value.type_name());
    std::vector<nlohmann::json> elements;
    elements.reserve(value.size());
    for (nlohmann::json& element : value) elements.push_back(std::move(element));
    return elements;
}

}  // namespace SocketIo
