// Readings of the texts the SDK gets from its resource and from the remote configuration:
// letter-case-blind key matching, trimming, and strict decimal numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tessel {

class TextParse {
public:
    // Equal when they differ at most in the case of ASCII letters.
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    // Without white space (space, tab, CR, LF, VT, FF) at both ends.
    static std::string_view Trim(std::string_view s);
    // A decimal integer with an optional sign and nothing else, within the type's range.
    static std::optional<std::int32_t> ParseInt32(std::string_view s);
    static std::optional<std::int64_t> ParseInt64(std::string_view s);
    // A finite decimal number with "." as separator and an optional exponent ("1.5",
    // "-2", "3e2"), nothing else; a 32-bit float must also round to a finite float.
    static std::optional<double> ParseDouble(std::string_view s);
    static std::optional<float> ParseFloat(std::string_view s);
};

}  // namespace Tessel
