// The kinds of advertisement the analytics events name.
#pragma once

#include <cstdint>

namespace Tessel {

enum class GameLoggerAdsType : std::int32_t {
    INTERSTITIAL = 0,
    REWARDED = 1,
    REWARDED_INTER = 2,
    OPEN_ADS = 3,
};

// The value's name as written above, e.g. "INTERSTITIAL".
const char* ToString(GameLoggerAdsType type);

}  // namespace Tessel
