// The logging ad manager.
#include "sdk/AdsDebug.h"

#include "engine/Log.h"

namespace Tessel {

void AdsDebug::ShowInterstitial(std::function<void()> onClosed) {
    Engine::Log::Info("Ads: Show interstitial called");
    if (onClosed) onClosed();
}

// The callback runs before this call returns, so a caller must have its own state ready first. The
// same holds for ShowInterstitial; an empty callback is skipped.
void AdsDebug::ShowRewarded(std::function<void(bool)> onRewarded) {
    Engine::Log::Info("Ads: Show reward called");
    if (onRewarded) onRewarded(true);
}

void AdsDebug::ShowBanner() {
    Engine::Log::Info("Ads: Show banner called");
}

void AdsDebug::HideBanner() {
    Engine::Log::Info("Ads: Hide banner called");
}

}  // namespace Tessel
