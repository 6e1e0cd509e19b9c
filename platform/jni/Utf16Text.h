// Text between the engine's UTF-8 and Java's UTF-16. JNI's own "UTF" calls speak modified
// UTF-8 (a NUL as two bytes, a character past U+FFFF as two three-byte halves), which is not
// UTF-8, so the bridges pass strings as UTF-16 and convert here. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class Utf16Text {
public:
    // `text` in UTF-16; a byte that does not begin or continue a well-formed sequence
    // becomes U+FFFD. A NUL stays a NUL.
    static std::u16string FromUtf8(std::string_view text);
    // `text` in UTF-8; a lone surrogate becomes U+FFFD.
    static std::string ToUtf8(std::u16string_view text);
};

}  // namespace Platform
