// UTF-8 checks for text that comes from outside (commands, files, server messages): every
// place that writes such text into JSON or a log line makes it valid first, so that an
// invalid byte is shown as U+FFFD instead of aborting the writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

class Utf8 {
public:
    // Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past
    // U+10FFFF).
    static bool IsValid(std::string_view text);

    // `text` with every byte that does not begin or continue a well-formed sequence
    // replaced by U+FFFD; valid text comes back unchanged. Any thread.
    static std::string MakeValid(std::string_view text);

    // MakeValid(text) cut to at most `maxBytes` bytes at a character boundary, with "..."
    // added when anything was cut: what an error line quotes of a value that may be long.
    static std::string Excerpt(std::string_view text, std::size_t maxBytes = 40);
    // Excerpt(text) in single quotes: how an answer or a log line names outside text.
    static std::string Quote(std::string_view text);
};

}  // namespace Engine
