// Texts of the analytics enumerations: each value's name (already all capitals, so the
// first-letter capital the events use leaves it as it is).
#include "sdk/GameLoggerAdsState.h"
#include "sdk/GameLoggerAdsType.h"
#include "sdk/GameLoggerLevelPlayState.h"

namespace Tessel {

const char* ToString(GameLoggerAdsType type) {
    switch (type) {
        case GameLoggerAdsType::INTERSTITIAL:
            return "INTERSTITIAL";
        case GameLoggerAdsType::REWARDED:
            return "REWARDED";
        case GameLoggerAdsType::REWARDED_INTER:
            return "REWARDED_INTER";
        case GameLoggerAdsType::OPEN_ADS:
            return "OPEN_ADS";
    }
    return "UNKNOWN";
}

const char* ToString(GameLoggerAdsState state) {
    switch (state) {
        case GameLoggerAdsState::SHOW:
            return "SHOW";
        case GameLoggerAdsState::COMPLETE:
            return "COMPLETE";
        case GameLoggerAdsState::FAIL:
            return "FAIL";
    }
    return "UNKNOWN";
}

const char* ToString(GameLoggerLevelPlayState state) {
    switch (state) {
        case GameLoggerLevelPlayState::PLAY:
            return "PLAY";
        case GameLoggerLevelPlayState::WIN:
            return "WIN";
        case GameLoggerLevelPlayState::LOSE:
            return "LOSE";
    }
    return "UNKNOWN";
}

}  // namespace Tessel
