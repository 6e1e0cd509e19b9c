// The stored progress of the first-session hints.
#include "game/GuideProgress.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "framework/AntiCheatPref.h"
#include "framework/FormatError.h"
#include "framework/StoredValueBackup.h"
#include "game/GuideRules.h"

#include <string>

namespace Game {
namespace {

// What GetInt answers when the store has no readable text under the key.
constexpr std::int32_t UNREAD = -1;

}  // namespace

void GuideProgress::Load() {
    learned = 0;
    Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
    const std::string storeKey = std::string(TesselCommon::AntiCheatPref::prefix) + PREF_KEY;
    if (store.GetString(storeKey).empty()) {
        Engine::Log::Info("GUIDE: no hint progress under '{}'; a new install, every hint to come",
                          storeKey);
        return;
    }
    std::int32_t stored = UNREAD;
    try {
        stored = TesselCommon::AntiCheatPref::GetInt(PREF_KEY, UNREAD);
    } catch (const TesselCommon::FormatError& e) {
        const std::string backupKey = TesselCommon::StoredValueBackup::Keep(store, storeKey);
        store.DeleteKey(storeKey);
        Engine::Log::Warning("GUIDE: {}; kept it under '{}' and every hint is to come again",
                             e.what(), backupKey);
        return;
    }
    // UNREAD: a text that does not decipher, which the store logged and set aside already.
    if (stored == UNREAD) return;
    if (stored < 0 || stored > GUIDE_ALL_LEARNED) {
        Engine::Log::Warning(
            "GUIDE: the hint progress {} under '{}' holds bits no hint has; every hint is to "
            "come again",
            stored, storeKey);
        return;
    }
    learned = stored;
}

void GuideProgress::Learn(GuideHint hint) {
    if (hint == GuideHint::None || GuideRules::IsLearned(learned, hint)) return;
    learned |= static_cast<std::int32_t>(hint);
    TesselCommon::AntiCheatPref::SetInt(PREF_KEY, learned);
}

}  // namespace Game
