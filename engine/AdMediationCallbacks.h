// The callbacks a mediation service makes. Every one arrives on the main thread, in a later
// frame than the call that caused it, never inside that call. Empty functions are skipped.
#pragma once

#include "engine/AdError.h"
#include "engine/AdFormat.h"
#include "engine/AdInfo.h"

#include <functional>
#include <string>

namespace Engine {

struct AdMediationCallbacks {
    // The service is initialised; loads may start.
    std::function<void()> onSdkInitialized;
    std::function<void(AdFormat, const AdInfo&)> onAdLoaded;
    std::function<void(AdFormat, const std::string& adUnitId, const AdError&)> onAdLoadFailed;
    std::function<void(AdFormat, const AdInfo&)> onAdDisplayed;
    std::function<void(AdFormat, const AdInfo&, const AdError&)> onAdDisplayFailed;
    std::function<void(AdFormat, const AdInfo&)> onAdClicked;
    // A full-screen ad was dismissed.
    std::function<void(AdFormat, const AdInfo&)> onAdHidden;
    // The rewarded ad on screen earned its reward (before its hidden callback).
    std::function<void(const AdInfo&)> onAdReceivedReward;
    // An impression was paid; the revenue is in the AdInfo.
    std::function<void(AdFormat, const AdInfo&)> onAdRevenuePaid;
};

}  // namespace Engine
