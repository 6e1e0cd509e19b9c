// An ad manager that shows nothing: every request is logged, rewarded ads are granted at
// once and interstitials close at once. For development builds without any ad service.
#pragma once

#include "sdk/IAdsManager.h"

namespace Tessel {

class AdsDebug final : public IAdsManager {
public:
    void ConstructPaidCallback(std::function<void(std::int64_t, std::string)>) override {}
    void ConstructBannerLoadedCallback(std::function<void()>) override {}
    void ShowInterstitial(std::function<void()> onClosed) override;
    void ShowRewarded(std::function<void(bool)> onRewarded) override;
    void SetBannerPosition(AdsBannerPosition) override {}
    void ShowBanner() override;
    void HideBanner() override;
    bool IsRewardedReady() override { return true; }
    bool IsInterstitialReady() override { return true; }
    std::pair<float, float> GetBannerSize() override { return {0.f, 0.f}; }
};

}  // namespace Tessel
