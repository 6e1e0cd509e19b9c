// The limits of event names, parameter counts and text lengths.
#include "platform/services/AnalyticsEventCheck.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace Platform {
namespace {

constexpr std::array<std::string_view, 3> RESERVED_PREFIXES{"firebase_", "google_", "ga_"};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The byte length of the first `count` UTF-8 characters of `text` (all of it when shorter).
std::size_t PrefixBytes(const std::string& text, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t chars = 0; bytes < text.size() && chars < count; ++chars) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    return bytes;
}

}  // namespace

bool AnalyticsEventCheck::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH || !IsLetter(name.front())) return false;
    for (char c : name)
        if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    for (std::string_view prefix : RESERVED_PREFIXES)
        if (std::string_view(name).starts_with(prefix)) return false;
    return true;
}

AnalyticsEventCheck::Result AnalyticsEventCheck::Check(
    const std::string& name, std::vector<Engine::AnalyticsParameter> parameters) {
    Result result;
    if (!IsValidName(name)) {
        result.kept = false;
        result.problems.push_back(
            fmt::format("event name '{}' is not 1 to {} letters, digits and underscores starting "
                        "with a letter (or uses a "
                        "reserved prefix); the event is dropped",
                        name, MAX_NAME_LENGTH));
        return result;
    }
    if (parameters.size() > MAX_PARAMETERS) {
        result.problems.push_back(fmt::format("{} parameters, more than {}; the rest are dropped",
                                              parameters.size(), MAX_PARAMETERS));
        parameters.resize(MAX_PARAMETERS);
    }
    for (Engine::AnalyticsParameter& p : parameters) {
        if (!IsValidName(p.name)) {
            result.problems.push_back(
                fmt::format("parameter name '{}' is not valid; the parameter is dropped", p.name));
            continue;
        }
        if (auto* text = std::get_if<std::string>(&p.value)) {
            const std::size_t keep = PrefixBytes(*text, MAX_TEXT_LENGTH);
            if (keep < text->size()) {
                result.problems.push_back(
                    fmt::format("value of '{}' is longer than {} characters; cut to {}", p.name,
                                MAX_TEXT_LENGTH, MAX_TEXT_LENGTH));
                text->resize(keep);
            }
        }
        result.parameters.push_back(std::move(p));
    }
    return result;
}

}  // namespace Platform
