// A syntax check of JSON text that builds no document: what the writer runs on every emit's
// arguments before they go out, at a fraction of a full parse's cost. It takes exactly the
// texts the JSON library's own parser takes (strict RFC 8259, UTF-8 strings, paired
// surrogate escapes, numbers within a double's range), except a byte order mark before
// the text, which the library skips, and a NUL byte after a value, where the library stops
// reading: both are refused here. Pure functions, any thread.
#pragma once

#include <string_view>

namespace SocketIo {

class JsonSyntax {
public:
    // Whether `text` is one JSON value, white space around it allowed.
    static bool IsValue(std::string_view text);
    // Whether `text` is one JSON array, white space around it allowed.
    static bool IsArray(std::string_view text);
};

}  // namespace SocketIo
