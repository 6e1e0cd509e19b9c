// The ad manager the facade hands its work to: the mediation adapter in the shipped game,
// AdsDebug in development. Main thread only.
#pragma once

#include "sdk/AdsBannerPosition.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Tessel {

class IAdsManager {
public:
    virtual ~IAdsManager() = default;

    // Offered for paid-revenue notification; the managers accept it and ignore it.
    virtual void ConstructPaidCallback(std::function<void(std::int64_t, std::string)> onPaid) = 0;
    // Replaces the callback run when a banner has loaded.
    virtual void ConstructBannerLoadedCallback(std::function<void()> onLoaded) = 0;
    // Shows the loaded interstitial; `onClosed` runs when it is dismissed (never when its
    // display fails).
    virtual void ShowInterstitial(std::function<void()> onClosed) = 0;
    // Shows the loaded rewarded ad; `onRewarded(granted)` runs when it is dismissed (never
    // when its display fails).
    virtual void ShowRewarded(std::function<void(bool)> onRewarded) = 0;
    // Chooses the banner the next ShowBanner / HideBanner acts on.
    virtual void SetBannerPosition(AdsBannerPosition position) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // A rewarded ad / an interstitial is loaded and can be shown now.
    virtual bool IsRewardedReady() = 0;
    virtual bool IsInterstitialReady() = 0;
    // The banner slot's size (width, height) in the service's units.
    virtual std::pair<float, float> GetBannerSize() = 0;
};

}  // namespace Tessel
