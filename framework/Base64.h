// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks), the text form of the
// preference ciphers' bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TesselCommon {

class Base64 {
public:
    // The Base64 text of `bytes`; "" for no bytes. Any thread.
    static std::string Encode(std::string_view bytes);

    // The bytes of `text`, or nothing when `text` is not standard Base64: a length that is
    // not a multiple of 4, a character outside the alphabet (white space included), or '='
    // anywhere but in the last two places. "" gives no bytes. Any thread.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace TesselCommon
