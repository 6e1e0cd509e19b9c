// The names of the sounds the game plays through SoundManager: each is the name of a sound
// object under the manager.
#pragma once

namespace TesselCommon {

struct SoundConstant {
    // Music, played by the game controller when the game scene starts.
    static constexpr const char* MUSIC = "Music";
    // Effect of the coin burst after a sale.
    static constexpr const char* COIN_COLLECTED = "CoinCollected";
    // Effect the character plays when a lift starts.
    static constexpr const char* LIFT = "Lift";
};

}  // namespace TesselCommon
