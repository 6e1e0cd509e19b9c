// The remotely tunable values with their built-in defaults. The field names are also the
// keys of the remote configuration, whose arrival replaces the whole record in CONFIG;
// readers therefore read RemoteConfig::CONFIG at the moment of use and never keep a copy.
// Main thread only.
#pragma once

#include <cstdint>

namespace Tessel {

class RemoteConfig {
public:
    // The current values: the defaults until remote values replace the record, and the
    // defaults again after the reset of process-wide state between tests.
    static RemoteConfig CONFIG;

    bool operator==(const RemoteConfig&) const = default;

    std::int32_t appVersion = 0;
    std::int32_t minLevelToShowInterstitial = 0;
    // Seconds since install before the first interstitial.
    float timeStartToShowInterstitial = 60.f;
    // Seconds between full-screen ads.
    float timeBetweenShowInterstitial = 30.f;
    // Lowest level at which the banner shows.
    std::int64_t minLevelToShowBanner = 0;
    // Seconds since install before the banner shows.
    float timeStartToShowBanner = 0.f;
    // Coins: items priced at most this can be unlocked by a rewarded ad.
    std::int64_t maxPriceCoinToGetSkinByRewarded = 300000;
    // Seconds between the game's interstitial attempts.
    std::int64_t timeToCheckShowInterstitialInGame = 60;
    // Seconds of the double-speed boost.
    std::int64_t timeX2Speed = 120;
    // Seconds of the auto-lift boost.
    std::int64_t timeAutoClick = 120;
    // Seconds between the game's offer-popup checks.
    std::int64_t timeToCheckShowPopupOffer = 90;
    // Coins: a newly unlocked item priced above this brings the offer popup.
    std::int64_t minCoinToShowPopupOffer = 500;
};

}  // namespace Tessel
