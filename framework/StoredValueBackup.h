// Keeps a stored preference text that could not be read aside, under a key beside its own,
// so that a damaged or foreign value is never lost when the game goes on with a default.
#pragma once

#include <string>
#include <string_view>

namespace Engine {
class PreferenceStore;
}

namespace TesselCommon {

class StoredValueBackup {
public:
    // Copies the string stored under `key` to "<key>.bad" and returns that key. When that
    // key already holds another text, the next free one of "<key>.bad-2", "<key>.bad-3", ...
    // is used, so earlier backups are kept too; a text already kept is not copied again.
    // The original stays where it is. Main thread only.
    static std::string Keep(Engine::PreferenceStore& store, std::string_view key);
};

}  // namespace TesselCommon
