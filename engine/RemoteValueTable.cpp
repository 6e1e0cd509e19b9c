// Active remote values over the defaults.
#include "engine/RemoteValueTable.h"

namespace Engine {

// Answers look-ups from two maps, active values before defaults; a setter swaps in a whole map
// under the one mutex, so old and new values never mix within a map.
void RemoteValueTable::SetActive(Values values) {
    std::lock_guard lock(mutex);
    active = std::move(values);
}

void RemoteValueTable::SetDefaults(Values values) {
    std::lock_guard lock(mutex);
    defaults = std::move(values);
}

RemoteValueTable::Values RemoteValueTable::GetActive() const {
    std::lock_guard lock(mutex);
    return active;
}

std::vector<std::string> RemoteValueTable::GetKeys() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> keys;
    // Active {a, c} over defaults {b, c} gives a, c, b: sorted within each part, with no key
    // twice.
    for (const auto& [key, value] : active) keys.push_back(key);
    for (const auto& [key, value] : defaults)
        if (!active.contains(key)) keys.push_back(key);
    return keys;
}

std::optional<std::string> RemoteValueTable::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex);
    // Presence decides, so an active empty string still hides the default.
    if (auto it = active.find(key); it != active.end()) return it->second;
    if (auto it = defaults.find(key); it != defaults.end()) return it->second;
    return std::nullopt;
}

}  // namespace Engine
