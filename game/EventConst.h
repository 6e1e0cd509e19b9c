// The message names of the game's bus events.
#pragma once

namespace Game {

struct EventConst {
    static constexpr const char* UPDATE_COIN = "UPDATE_COIN";
    static constexpr const char* UPDATE_STRENGTH = "UPDATE_STRENGTH";
    static constexpr const char* USE_ITEM = "USE_ITEM";
};

}  // namespace Game
