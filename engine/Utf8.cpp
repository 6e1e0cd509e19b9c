// UTF-8 validation and repair.
#include "engine/Utf8.h"

#include <cstddef>

namespace Engine {
namespace {

// The length of the well-formed sequence that starts at text[i], or 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    // Lead byte: sequence length and the range the second byte must fall in, which rules
    // out overlong forms, UTF-16 surrogates and values past U+10FFFF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < 0x80 || next > 0xBF) return 0;
    }
    return length;
}

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

bool Utf8::IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Utf8::MakeValid(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string valid;
    valid.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            valid.append(REPLACEMENT);
            ++i;
        } else {
            valid.append(text.substr(i, length));
            i += length;
        }
    }
    return valid;
}

std::string Utf8::Excerpt(std::string_view text, std::size_t maxBytes) {
    // Only a prefix is made valid: a sequence is at most 4 bytes and never shrinks, so the
    // first maxBytes bytes of the result come from it, and a text of megabytes costs no
    // copy of itself.
    constexpr std::size_t LONGEST_SEQUENCE = 4;
    const bool longer = text.size() > maxBytes + LONGEST_SEQUENCE;
    std::string valid = MakeValid(longer ? text.substr(0, maxBytes + LONGEST_SEQUENCE) : text);
    if (valid.size() <= maxBytes) return valid;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(valid[end]) & 0xC0) == 0x80) --end;
    valid.resize(end);
    valid.append("...");
    return valid;
}

std::string Utf8::Quote(std::string_view text) {
    return "'" + Excerpt(text) + "'";
}

}  // namespace Engine
