// Build constants of the game.
#pragma once

namespace Game {

struct Constant {
    // A build without advertisements' rewards gating (rewards granted at once).
    static constexpr bool FREE_ADS = false;
};

}  // namespace Game
