// The ad manager over the ad-mediation service: starts the service with the configured SDK
// key, keeps one interstitial and one rewarded ad loaded (reloading after each show and
// retrying failed loads after 2, 4, 8, 16, 32, then 64 s of real time), creates the top and
// bottom banners, turns the service's callbacks into the facade's close callbacks and
// reports each paid impression to analytics and attribution. Its log lines start "MAX: ".
// A kind whose ad-unit id is not configured stays off; so does everything once the world's
// mediation service is replaced (a full-screen show then closes at once, unrewarded).
// Callbacks for an ad that is not on screen, repeated ones and unusable revenues are logged
// and ignored. Main thread only.
#pragma once

#include "engine/AdError.h"
#include "engine/AdFormat.h"
#include "engine/AdInfo.h"
#include "engine/TweenHandle.h"
#include "sdk/IAdsManager.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class IAdMediation;
}

namespace Tessel {

class AdsMax final : public IAdsManager {
public:
    // Subscribes to the current world's mediation service, sets the SDK key and starts it.
    AdsMax();
    ~AdsMax() override;
    AdsMax(const AdsMax&) = delete;
    AdsMax& operator=(const AdsMax&) = delete;

    void ConstructPaidCallback(std::function<void(std::int64_t, std::string)>) override {}
    void ConstructBannerLoadedCallback(std::function<void()> onLoaded) override;
    void ShowInterstitial(std::function<void()> onClosed) override;
    void ShowRewarded(std::function<void(bool)> onRewarded) override;
    void SetBannerPosition(AdsBannerPosition position) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsRewardedReady() override;
    bool IsInterstitialReady() override;
    std::pair<float, float> GetBannerSize() override;

    // For tests and the driver.
    int GetInterstitialRetryAttempt() const {
        return Of(Engine::AdFormat::Interstitial).retryAttempt;
    }
    int GetRewardedRetryAttempt() const { return Of(Engine::AdFormat::Rewarded).retryAttempt; }
    const std::string& GetBannerId() const { return bannerID; }
    bool HasTopBanner() const { return hasTopBanner; }
    bool HasBottomBanner() const { return hasBottomBanner; }
    // The full-screen format on screen, if any.
    std::optional<Engine::AdFormat> GetAdOnScreen() const { return onScreen; }
    bool IsBannerShown() const { return bannerShown; }

private:
    // What the adapter keeps of one full-screen format: one record a format, indexed by it.
    struct FullScreenAd {
        bool on = false;            // its ad unit is configured
        int retryAttempt = 0;       // failed loads since the last fill
        Engine::TweenHandle retry;  // the reload after a failed load, while pending
    };
    // The record of Interstitial or Rewarded.
    FullScreenAd& Of(Engine::AdFormat format);
    const FullScreenAd& Of(Engine::AdFormat format) const;

    void OnInitialized();
    void SetUpBanners();
    void Load(Engine::AdFormat format);
    // The back-off after a failed load of `format`.
    void RetryLoad(Engine::AdFormat format, const Engine::AdError& error);

    void OnLoaded(Engine::AdFormat format, const Engine::AdInfo& ad);
    void OnLoadFailed(Engine::AdFormat format, const std::string& unit,
                      const Engine::AdError& error);
    void OnDisplayed(Engine::AdFormat format, const Engine::AdInfo& ad);
    void OnDisplayFailed(Engine::AdFormat format, const Engine::AdInfo& ad,
                         const Engine::AdError& error);
    void OnClicked(Engine::AdFormat format, const Engine::AdInfo& ad);
    void OnHidden(Engine::AdFormat format, const Engine::AdInfo& ad);
    void OnReward(const Engine::AdInfo& ad);
    void OnRevenuePaid(Engine::AdFormat format, const Engine::AdInfo& ad);

    // The unit configured for a full-screen format.
    const std::string& UnitOf(Engine::AdFormat format) const;
    // The service for a show of `format`, or none (the show then closes at once): another
    // full-screen ad is on screen (logged), or the service is gone.
    std::shared_ptr<Engine::IAdMediation> ServiceForShow(Engine::AdFormat format);
    // Puts `format` on screen through `service`.
    void Show(Engine::IAdMediation& service, Engine::AdFormat format);
    bool IsReady(Engine::AdFormat format);
    // True when a callback for `format` names the ad that is on screen; else logs why not.
    bool IsForAdOnScreen(Engine::AdFormat format, const Engine::AdInfo& ad, const char* what) const;
    void ReportImpression(const Engine::AdInfo& ad);
    void ReportAttributionRevenue(const Engine::AdInfo& ad);

    // The service this adapter started, or null (logged once) when the world has replaced
    // it since: a replacement never got this adapter's callbacks, so nothing is asked of it.
    std::shared_ptr<Engine::IAdMediation> Service();

    std::weak_ptr<Engine::IAdMediation> mediation;
    bool serviceGoneLogged = false;
    // Expires with the adapter, so callbacks the service still holds do nothing then.
    std::shared_ptr<AdsMax*> self;

    std::array<FullScreenAd, 2> fullScreen;  // Interstitial, Rewarded
    std::string bannerID;
    bool rewarded = false;
    std::function<void()> onInterstitialClosed;
    std::function<void(bool)> onRewardedClosed;
    std::function<void()> onBannerLoaded;
    bool hasTopBanner = false;
    bool hasBottomBanner = false;

    bool initialized = false;
    std::optional<Engine::AdFormat> onScreen;
    bool revenueOfShowSeen = false;
    bool bannerShown = false;
    std::string bannerAskedFor;  // the unit a show before initialisation asked for
};

}  // namespace Tessel
