// The guarded reading of JSON text from the network: the text must be UTF-8 and nest at
// most MAX_DEPTH arrays and objects deep, checked before the JSON library parses it, so
// that no text from outside can exhaust the stack of a reader or writer that recurses.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace SocketIo {

class JsonText {
public:
    static constexpr int MAX_DEPTH = 64;

    // The one JSON value of `text`. Throws std::runtime_error naming the fault when the
    // text is not UTF-8, nests deeper than MAX_DEPTH, is not JSON or holds a number past
    // the range of a double. Any thread.
    static nlohmann::json Parse(std::string_view text);

    // The elements of the JSON array `text`; as Parse, and a std::runtime_error when the
    // value is not an array. Any thread.
    static std::vector<nlohmann::json> ParseArray(std::string_view text);
};

}  // namespace SocketIo
