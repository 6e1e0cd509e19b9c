// How a played level ended, as the analytics events name it.
#pragma once

#include <cstdint>

namespace Tessel {

enum class GameLoggerLevelPlayState : std::int32_t {
    PLAY = 0,
    WIN = 1,
    LOSE = 2,
};

// The value's name as written above, e.g. "PLAY".
const char* ToString(GameLoggerLevelPlayState state);

}  // namespace Tessel
