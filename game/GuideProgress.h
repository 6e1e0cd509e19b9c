// The first-session hints the player has been through, kept in the preference store as
// one enciphered integer (a bit per hint, see GuideHint) beside the game's other flags, so
// that each hint appears once per install.
#pragma once

#include "game/GuideHint.h"

#include <cstdint>

namespace Game {

class GuideProgress {
public:
    // The key of the flag under AntiCheatPref.
    static constexpr const char* PREF_KEY = "guide_hints";

    // Reads the stored progress of the current World's store. Missing, not a number, or
    // holding bits no hint has: taken as a new install (no hint learned), with one log line.
    void Load();
    // Marks `hint` learned and stores the progress (written with the store at the end of the
    // frame); nothing for a hint learned already.
    void Learn(GuideHint hint);

    std::int32_t GetLearned() const { return learned; }

private:
    std::int32_t learned = 0;
};

}  // namespace Game
