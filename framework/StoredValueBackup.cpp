// Backup keys for unreadable stored values.
#include "framework/StoredValueBackup.h"

#include "engine/PreferenceStore.h"

#include <fmt/core.h>

namespace TesselCommon {

// Copies a stored text to the first backup key that is free or already holds that text.
std::string StoredValueBackup::Keep(Engine::PreferenceStore& store, std::string_view key) {
    const std::string text = store.GetString(key);
    std::string backupKey = fmt::format("{}.bad", key);
    // If "a.bad" holds another text, "a.bad-2" is tried next; a matching text ends the search.
    for (int n = 2; store.HasKey(backupKey) && store.GetString(backupKey) != text; ++n)
        backupKey = fmt::format("{}.bad-{}", key, n);
    store.SetString(backupKey, text);
    return backupKey;
}

}  // namespace TesselCommon
