// Sorted-vector lookup and update of a preference snapshot.
#include "engine/PreferenceSnapshot.h"

#include <algorithm>
#include <bit>

namespace Engine {
namespace {

auto LowerBound(auto& entries, std::string_view key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const PreferenceSnapshot::Entry& e, std::string_view k) {
                                return std::string_view(e.key) < k;
                            });
}

}  // namespace

PreferenceSnapshot::Entry PreferenceSnapshot::Entry::String(std::string key, std::string value) {
    Entry e;
    e.key = std::move(key);
    e.type = Type::String;
    e.text = std::move(value);
    return e;
}

PreferenceSnapshot::Entry PreferenceSnapshot::Entry::Int(std::string key, std::int32_t value) {
    Entry e;
    e.key = std::move(key);
    e.type = Type::Int;
    e.intValue = value;
    return e;
}

PreferenceSnapshot::Entry PreferenceSnapshot::Entry::Float(std::string key, float value) {
    Entry e;
    e.key = std::move(key);
    e.type = Type::Float;
    e.floatValue = value;
    return e;
}

bool PreferenceSnapshot::Entry::operator==(const Entry& other) const {
    return key == other.key && type == other.type && text == other.text &&
           intValue == other.intValue &&
           std::bit_cast<std::uint32_t>(floatValue) == std::bit_cast<std::uint32_t>(other.floatValue);
}

const PreferenceSnapshot::Entry* PreferenceSnapshot::Find(std::string_view key) const {
    auto it = LowerBound(entries, key);
    return it != entries.end() && it->key == key ? &*it : nullptr;
}

PreferenceSnapshot::Entry* PreferenceSnapshot::Find(std::string_view key) {
    auto it = LowerBound(entries, key);
    return it != entries.end() && it->key == key ? &*it : nullptr;
}

bool PreferenceSnapshot::Set(Entry entry) {
    auto it = LowerBound(entries, entry.key);
    if (it != entries.end() && it->key == entry.key) {
        if (*it == entry) return false;
        *it = std::move(entry);
        return true;
    }
    entries.insert(it, std::move(entry));
    return true;
}

bool PreferenceSnapshot::Erase(std::string_view key) {
    auto it = LowerBound(entries, key);
    if (it == entries.end() || it->key != key) return false;
    entries.erase(it);
    return true;
}

bool PreferenceSnapshot::IsUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead byte: sequence length and the range the second byte must fall in, which
        // rules out overlong forms, UTF-16 surrogates and values past U+10FFFF.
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
            return false;
        }
        if (n - i < length) return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace Engine
