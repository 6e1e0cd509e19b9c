// The guarded JSON reader: a scan for nesting depth, then the JSON library's parser.
#include "server/socketio/JsonText.h"

#include "engine/Utf8.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace SocketIo {
namespace {

// Throws when arrays and objects outside strings nest deeper than the limit. The scan
// only counts brackets; whether the text is JSON at all is the parser's to say.
void CheckDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonText::MAX_DEPTH)
                throw std::runtime_error("JSON nested deeper than " +
                                         std::to_string(JsonText::MAX_DEPTH) + " levels (at byte " +
                                         std::to_string(i) + ")");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

}  // namespace

nlohmann::json JsonText::Parse(std::string_view text) {
    if (!Engine::Utf8::IsValid(text)) throw std::runtime_error("JSON text is not UTF-8");
    CheckDepth(text);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error("not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::exception& e) {
        // A number past the range of a double, for one.
        throw std::runtime_error(std::string("not valid JSON (") + e.what() + ")");
    }
}

std::vector<nlohmann::json> JsonText::ParseArray(std::string_view text) {
    nlohmann::json value = Parse(text);
    if (!value.is_array())
        throw std::runtime_error(std::string("expected a JSON array, got ") + value.type_name());
    std::vector<nlohmann::json> elements;
    elements.reserve(value.size());
    for (auto& element : value) elements.push_back(std::move(element));
    return elements;
}

}  // namespace SocketIo
