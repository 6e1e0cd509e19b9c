// Strict readings of keys and numbers.
#include "sdk/TextParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Tessel {
namespace {

constexpr std::string_view WHITE_SPACE = " \t\r\n\v\f";

char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Drops one leading '+' (from_chars takes only '-'), unless a sign follows it.
bool DropPlus(std::string_view& s) {
    if (!s.starts_with('+')) return true;
    s.remove_prefix(1);
    return !s.empty() && s.front() != '-' && s.front() != '+';
}

template <typename T>
std::optional<T> ParseWhole(std::string_view s) {
    if (!DropPlus(s)) return std::nullopt;
    T value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

}  // namespace

bool TextParse::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ToLower(x) == ToLower(y);
           });
}

std::string_view TextParse::Trim(std::string_view s) {
    const auto first = s.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(WHITE_SPACE) - first + 1);
}

std::optional<std::int32_t> TextParse::ParseInt32(std::string_view s) {
    return ParseWhole<std::int32_t>(s);
}

std::optional<std::int64_t> TextParse::ParseInt64(std::string_view s) {
    return ParseWhole<std::int64_t>(s);
}

std::optional<double> TextParse::ParseDouble(std::string_view s) {
    if (!DropPlus(s) || s.empty()) return std::nullopt;
    // from_chars would also read "inf", "nan" and hexadecimal forms; none is a decimal number.
    if (s.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (error != std::errc{} || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> TextParse::ParseFloat(std::string_view s) {
    constexpr double LARGEST = std::numeric_limits<float>::max();
    // Half a step of the largest float above it: the nearest float of a number from there
    // on is infinite. Below it a number rounds to the largest float, as the largest
    // float's own shortest text (3.4028235e38, a little above it) does.
    static const double TOO_LARGE =
        LARGEST + std::ldexp(1.0, std::numeric_limits<float>::max_exponent -
                                      std::numeric_limits<float>::digits - 1);
    const std::optional<double> value = ParseDouble(s);
    if (!value || std::fabs(*value) >= TOO_LARGE) return std::nullopt;
    // Converting a double past the float range is undefined, so the rounding is done here.
    if (std::fabs(*value) > LARGEST) return static_cast<float>(std::copysign(LARGEST, *value));
    return static_cast<float>(*value);
}

}  // namespace Tessel
