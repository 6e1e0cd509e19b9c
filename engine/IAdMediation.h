// The ad-mediation service: the narrow interface a platform's mediation library (the test
// network on the desktop, the phone's library behind a bridge) implements. Reached through
// World::GetAdMediation(). Main thread only; results come back through the callbacks.
#pragma once

#include "engine/AdFormat.h"
#include "engine/AdMediationCallbacks.h"

#include <string>

namespace Engine {

class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    // Replaces the callbacks; set them before Initialize.
    virtual void SetCallbacks(AdMediationCallbacks callbacks) = 0;
    // Must precede Initialize.
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Starts the service; it reports once, through onSdkInitialized, when it is ready.
    virtual void Initialize() = 0;

    // Loads one full-screen ad of `format` (Interstitial or Rewarded) for the unit; the
    // answer is onAdLoaded or onAdLoadFailed.
    virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
    // True only when a show of the unit can start now.
    virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) = 0;
    // Shows the loaded ad; later reports onAdHidden, or onAdDisplayFailed. Placement and
    // custom data may be empty.
    virtual void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) = 0;

    // Banners: created hidden or shown as the service likes, then shown and hidden on ask.
    // Colour components are 0..1.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b,
                                          float a) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual bool IsTablet() = 0;
};

}  // namespace Engine
