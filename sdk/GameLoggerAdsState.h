// What happened to an advertisement, as the analytics events name it.
#pragma once

#include <cstdint>

namespace Tessel {

enum class GameLoggerAdsState : std::int32_t {
    SHOW = 0,
    COMPLETE = 1,
    FAIL = 2,
};

// The value's name as written above, e.g. "SHOW".
const char* ToString(GameLoggerAdsState state);

}  // namespace Tessel
