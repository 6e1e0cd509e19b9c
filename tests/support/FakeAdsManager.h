// An ad manager for facade tests: answers readiness as told, records each request and
// keeps the close callbacks so a test decides when an ad is dismissed.
#pragma once

#include "sdk/IAdsManager.h"

#include <string>
#include <vector>

namespace Tessel {

// Stands in for the ad manager without showing an ad: Show calls add their name to the call list
// and store the callback unrun, even when readiness is false. Results live in a Shared that the
// test owns, so it must outlive the fake. The test dismisses an ad by running the stored callback
// itself.
class FakeAdsManager final : public IAdsManager {
public:
    struct Shared {
        bool rewardedReady = true;
        bool interstitialReady = true;
        std::vector<std::string> calls;
        std::function<void(bool)> onRewarded;
        std::function<void()> onInterstitialClosed;
        std::pair<float, float> bannerSize{320.f, 50.f};  // points
    };

    explicit FakeAdsManager(Shared& shared) : s(shared) {}

    // Both callbacks are dropped, so this fake never reports a paid event or a loaded banner.
    void ConstructPaidCallback(std::function<void(std::int64_t, std::string)>) override {}
    void ConstructBannerLoadedCallback(std::function<void()>) override {}
    void ShowInterstitial(std::function<void()> onClosed) override {
        s.calls.push_back("ShowInterstitial");
        s.onInterstitialClosed = std::move(onClosed);
    }
    void ShowRewarded(std::function<void(bool)> onRewarded) override {
        s.calls.push_back("ShowRewarded");
        s.onRewarded = std::move(onRewarded);
    }
    void SetBannerPosition(AdsBannerPosition position) override {
        // The position is logged as its number, so value 1 reads "SetBannerPosition 1".
        s.calls.push_back("SetBannerPosition " + std::to_string(static_cast<int>(position)));
    }
    void ShowBanner() override { s.calls.push_back("ShowBanner"); }
    void HideBanner() override { s.calls.push_back("HideBanner"); }
    bool IsRewardedReady() override { return s.rewardedReady; }
    bool IsInterstitialReady() override { return s.interstitialReady; }
    std::pair<float, float> GetBannerSize() override { return s.bannerSize; }

private:
    Shared& s;
};

}  // namespace Tessel
