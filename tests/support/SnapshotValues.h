// Typed reads of a preference snapshot for tests: the value under a key when it is there
// with that type, so that failure messages show what was found instead of crashing.
#pragma once

#include "engine/PreferenceSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Testing {

inline std::optional<std::int32_t> IntIn(const PreferenceSnapshot& snapshot, std::string_view key) {
    const PreferenceSnapshot::Entry* e = snapshot.Find(key);
    if (!e || e->type != PreferenceSnapshot::Type::Int) return std::nullopt;
    return e->intValue;
}

inline std::optional<std::string> TextIn(const PreferenceSnapshot& snapshot, std::string_view key) {
    const PreferenceSnapshot::Entry* e = snapshot.Find(key);
    if (!e || e->type != PreferenceSnapshot::Type::String) return std::nullopt;
    return e->text;
}

}  // namespace Engine::Testing
