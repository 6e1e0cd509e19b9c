// UTF-8 and UTF-16 conversions.
#include "platform/jni/Utf16Text.h"

#include "engine/Utf8.h"

#include <cstdint>

namespace Platform {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The bits are split 4, 6 and 6. For U+20AC this gives E2, then 82, then AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::u16string Utf16Text::FromUtf8(std::string_view text) {
    // Made well-formed first, so the decoding below never meets a bad sequence.
    const std::string valid = Engine::Utf8::MakeValid(text);
    std::u16string out;
    // The byte count is an upper bound on the units: sequences of one to three bytes give one
    // unit, and four bytes give two.
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const auto lead = static_cast<unsigned char>(valid[i]);
        // The lead byte alone decides the length. This works only on well-formed text: a stray
        // continuation byte such as 0x80 would count as a two-byte lead, and a cut-off sequence
        // would make the inner loop read past the end.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1Fu
                     : length == 3 ? lead & 0x0Fu
                                   : lead & 0x07u;
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3Fu);
        i += length;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // What is left after the subtraction fits in 20 bits, ten for each surrogate. U+1F600
            // leaves 0xF600, whose halves 0x3D and 0x200 give D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::string Utf16Text::ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end falls through to the replacement branch.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t high = c - 0xD800u;
            const char32_t low = text[i + 1] - 0xDC00u;
            // The reverse of the split in FromUtf8: D83D DE00 gives 0x3D and 0x200, which join to
            // 0xF600 and then U+1F600.
            AppendUtf8(out, 0x10000 + ((high << 10) | low));
            // Steps over the low half, which would otherwise be met again as a lone surrogate and
            // add a U+FFFD.
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(out, REPLACEMENT);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace Platform
