// Where a preference store lives: the narrow interface that each platform's storage (a file
// on the desktop, the app's files folder on a phone, memory in tests) implements.
#pragma once

#include "engine/PreferenceSnapshot.h"

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class IPreferenceBackend {
public:
    virtual ~IPreferenceBackend() = default;

    // Returns the last good content kept by this back end, or an empty snapshot when there
    // is none. Damaged storage is the back end's own business: it keeps the bad data aside,
    // logs what it did and answers with the best content it still has. Never throws.
    // Called once, on the main thread, before any Write.
    virtual PreferenceSnapshot Load() = 0;

    // Replaces the stored content with `snapshot` atomically: after a crash at any moment
    // the storage holds either the whole previous or the whole new content. Returns whether
    // the new content is durably stored; on failure it logs the reason and leaves the
    // previous content in place. Never throws. Called on the writer thread only, one call at
    // a time.
    virtual bool Write(const PreferenceSnapshot& snapshot) = 0;

    // The string that `key` held in the generation before the one Load answered (on the
    // desktop, the backup file as it was when Load ran), for recovering a value that turns
    // out to be damaged. None when there is no such generation, or no string under `key`
    // there. Never throws. Main thread, after Load; the default keeps no generations.
    virtual std::optional<std::string> GetPreviousString(std::string_view key) const {
        (void)key;
        return std::nullopt;
    }
};

}  // namespace Engine
