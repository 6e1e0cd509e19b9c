// The mediation adapter: set-up, loading with back-off, shows, banners and revenue.
#include "sdk/AdsMax.h"

#include "engine/IAdMediation.h"
#include "engine/IAnalytics.h"
#include "engine/IAttribution.h"
#include "engine/Log.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "sdk/TesselAdsSdk.h"
#include "sdk/TesselConfig.h"

#include <algorithm>
#include <cmath>

namespace Tessel {

using Engine::AdFormat;
using Engine::AdInfo;
using Engine::Log;

namespace {

// Runs `f` on the adapter while it exists.
template <typename F>
auto Bind(const std::shared_ptr<AdsMax*>& self, F f) {
    return [weak = std::weak_ptr<AdsMax*>(self), f](auto&&... args) {
        if (auto alive = weak.lock()) f(**alive, args...);
    };
}

}  // namespace

// --- construction

AdsMax::AdsMax()
    : mediation(Engine::World::Current().WatchAdMediation()),
      self(std::make_shared<AdsMax*>(this)) {
    const TesselConfig& config = TesselConfig::CONFIG;
    hasTopBanner = !config.maxBannerTop.empty();
    hasBottomBanner = !config.maxBannerBottom.empty();
    bannerID = config.maxBannerBottom;
    interstitialOn = !config.maxInterstitial.empty();
    rewardedOn = !config.maxRewarded.empty();
    if (!interstitialOn)
        Log::Warning("MAX: no interstitial ad unit in the SDK configuration (maxInterstitial); "
                     "interstitials are off");
    if (!rewardedOn)
        Log::Warning("MAX: no rewarded ad unit in the SDK configuration (maxRewarded); rewarded "
                     "videos are off");
    if (!hasTopBanner && !hasBottomBanner)
        Log::Warning("MAX: no banner ad unit in the SDK configuration (maxBannerBottom, "
                     "maxBannerTop); banners are off");

    Engine::AdMediationCallbacks callbacks;
    callbacks.onSdkInitialized = Bind(self, [](AdsMax& a) { a.OnInitialized(); });
    callbacks.onAdLoaded = Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnLoaded(f, ad); });
    callbacks.onAdLoadFailed = Bind(self, [](AdsMax& a, AdFormat f, const std::string& unit,
                                             const Engine::AdError& e) { a.OnLoadFailed(f, unit, e); });
    callbacks.onAdDisplayed = Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnDisplayed(f, ad); });
    callbacks.onAdDisplayFailed = Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad,
                                                const Engine::AdError& e) { a.OnDisplayFailed(f, ad, e); });
    callbacks.onAdClicked = Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnClicked(f, ad); });
    callbacks.onAdHidden = Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnHidden(f, ad); });
    callbacks.onAdReceivedReward = Bind(self, [](AdsMax& a, const AdInfo& ad) { a.OnReward(ad); });
    callbacks.onAdRevenuePaid = Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnRevenuePaid(f, ad); });
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    service->SetCallbacks(std::move(callbacks));
    service->SetSdkKey(config.maxSdkKey);
    service->Initialize();
}

AdsMax::~AdsMax() = default;

std::shared_ptr<Engine::IAdMediation> AdsMax::Service() {
    std::shared_ptr<Engine::IAdMediation> service = mediation.lock();
    if (!service && !serviceGoneLogged) {
        serviceGoneLogged = true;
        Log::Error(
            "MAX: the ad-mediation service this ad manager started was replaced; ads "
            "are off until the ad manager is made again");
    }
    return service;
}

void AdsMax::OnInitialized() {
    if (initialized) {
        Log::Warning("MAX: the service reported its initialisation again; ignored");
        return;
    }
    initialized = true;
    Log::Info("MAX: Initialized");
    SetUpInterstitial();
    SetUpRewarded();
    SetUpBanners();
}

void AdsMax::SetUpInterstitial() {
    if (interstitialOn) LoadInterstitial();
}

void AdsMax::SetUpRewarded() {
    if (rewardedOn) LoadRewarded();
}

void AdsMax::SetUpBanners() {
    const TesselConfig& config = TesselConfig::CONFIG;
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    if (!service) return;
    if (hasBottomBanner)
        service->CreateBanner(config.maxBannerBottom, Engine::BannerPosition::BottomCenter);
    if (hasTopBanner) service->CreateBanner(config.maxBannerTop, Engine::BannerPosition::TopCenter);
    if (hasBottomBanner)
        service->SetBannerBackgroundColor(config.maxBannerBottom, 0.f, 0.f, 0.f, 0.f);
    if (hasTopBanner) service->SetBannerBackgroundColor(config.maxBannerTop, 0.f, 0.f, 0.f, 0.f);
    bannerID = config.maxBannerBottom;
    if (hasBottomBanner) service->HideBanner(config.maxBannerBottom);
    if (hasTopBanner) service->HideBanner(config.maxBannerTop);
    // A banner asked for while the service was still starting shows now, at the position
    // asked for then.
    if (bannerShown) {
        if (!bannerAskedFor.empty()) bannerID = bannerAskedFor;
        service->ShowBanner(bannerID);
    }
}

// --- loading

void AdsMax::LoadInterstitial() {
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    if (!service) return;
    Log::Info("MAX: Interstitial is loading...");
    service->LoadAd(AdFormat::Interstitial, TesselConfig::CONFIG.maxInterstitial);
}

void AdsMax::LoadRewarded() {
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    if (!service) return;
    Log::Info("MAX: Rewarded video is loading...");
    service->LoadAd(AdFormat::Rewarded, TesselConfig::CONFIG.maxRewarded);
}

void AdsMax::RetryLoad(AdFormat format, const Engine::AdError& error) {
    const bool inter = format == AdFormat::Interstitial;
    int& attempt = inter ? interstitialRetryAttempt : rewardedRetryAttempt;
    Engine::TweenHandle& timer = inter ? tweenInterstitial : tweenRewardedVideo;
    ++attempt;
    const double delay = std::pow(2.0, std::min(6, attempt));
    // The log writer escapes the break, so the sink gets one line holding "\n".
    Log::Info("{}{}\nRetrying in {}s...",
              inter ? "MAX: Interstital load failed with error code "
                    : "MAX: Rewarded Video load failed with error code ",
              error.Describe(), delay);
    Engine::TweenManager& tweens = Engine::World::Current().GetTweens();
    tweens.Stop(timer);
    timer = tweens.DelayedCall(static_cast<float>(delay), Bind(self, [inter](AdsMax& a) {
        (inter ? a.tweenInterstitial : a.tweenRewardedVideo) = {};
        if (inter) a.LoadInterstitial();
        else a.LoadRewarded();
    }));
}

const std::string& AdsMax::UnitOf(AdFormat format) const {
    return format == AdFormat::Interstitial ? TesselConfig::CONFIG.maxInterstitial
                                            : TesselConfig::CONFIG.maxRewarded;
}

void AdsMax::OnLoaded(AdFormat format, const AdInfo& ad) {
    switch (format) {
        case AdFormat::Interstitial:
            Log::Info("MAX: Interstitial is loaded");
            interstitialRetryAttempt = 0;
            break;
        case AdFormat::Rewarded:
            Log::Info("MAX: Rewarded Video is loaded");
            rewardedRetryAttempt = 0;
            break;
        case AdFormat::Banner:
            Log::Info("MAX: Banner loaded");
            if (onBannerLoaded) onBannerLoaded();
            break;
        case AdFormat::MediumRectangle:
            Log::Debug("MAX: medium rectangle '{}' loaded; this game shows none", ad.adUnitIdentifier);
            break;
    }
}

void AdsMax::OnLoadFailed(AdFormat format, const std::string&, const Engine::AdError& error) {
    if (format == AdFormat::Banner) {
        Log::Warning("MAX: Banner ad failed to load with error code {}", error.Describe());
        return;
    }
    if (format == AdFormat::Interstitial || format == AdFormat::Rewarded) RetryLoad(format, error);
}

// --- showing

void AdsMax::ShowInterstitial(std::function<void()> onClosed) {
    if (onScreen) {
        Log::Warning("MAX: a full-screen ad is already on screen; the interstitial is not shown");
        if (onClosed) onClosed();
        return;
    }
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    if (!service) {
        if (onClosed) onClosed();
        return;
    }
    onInterstitialClosed = std::move(onClosed);
    onScreen = AdFormat::Interstitial;
    revenueOfShowSeen = false;
    service->ShowAd(AdFormat::Interstitial, TesselConfig::CONFIG.maxInterstitial,
                    TesselAdsSdk::GetPlacementOnShow(), {});
}

void AdsMax::ShowRewarded(std::function<void(bool)> onRewardedClosed) {
    if (onScreen) {
        Log::Warning("MAX: a full-screen ad is already on screen; the rewarded video is not shown");
        if (onRewardedClosed) onRewardedClosed(false);
        return;
    }
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    if (!service) {
        if (onRewardedClosed) onRewardedClosed(false);
        return;
    }
    this->onRewardedClosed = std::move(onRewardedClosed);
    rewarded = false;
    onScreen = AdFormat::Rewarded;
    revenueOfShowSeen = false;
    service->ShowAd(AdFormat::Rewarded, TesselConfig::CONFIG.maxRewarded,
                    TesselAdsSdk::GetPlacementOnShow(), {});
}

bool AdsMax::IsForAdOnScreen(AdFormat format, const AdInfo& ad, const char* what) const {
    if (onScreen != format || ad.adUnitIdentifier != UnitOf(format)) {
        Log::Warning("MAX: {} callback for {} '{}', which is not on screen; ignored", what,
                     Engine::ToString(format), ad.adUnitIdentifier);
        return false;
    }
    return true;
}

void AdsMax::OnDisplayed(AdFormat format, const AdInfo& ad) {
    if (format == AdFormat::Rewarded && IsForAdOnScreen(format, ad, "displayed"))
        Log::Info("MAX: Rewarded Video displayed");
}

void AdsMax::OnDisplayFailed(AdFormat format, const AdInfo& ad, const Engine::AdError& error) {
    if (format != AdFormat::Interstitial && format != AdFormat::Rewarded) return;
    if (!IsForAdOnScreen(format, ad, "display-failed")) return;
    onScreen.reset();
    if (format == AdFormat::Interstitial) {
        Log::Warning("MAX: Interstitial failed to display with error code {}", error.Describe());
        LoadInterstitial();
    } else {
        Log::Warning("MAX: Rewarded Video failed to display with error code: {}", error.Describe());
        LoadRewarded();
    }
}

void AdsMax::OnClicked(AdFormat format, const AdInfo&) {
    if (format == AdFormat::Rewarded) Log::Info("MAX: Rewarded video clicked");
    else if (format == AdFormat::Banner) Log::Info("MAX: Banner ad clicked");
}

void AdsMax::OnReward(const AdInfo& ad) {
    if (!IsForAdOnScreen(AdFormat::Rewarded, ad, "reward")) return;
    if (rewarded) {
        Log::Warning("MAX: a second reward for the rewarded video on screen; ignored");
        return;
    }
    Log::Info("Rewarded Video received reward");
    rewarded = true;
}

void AdsMax::OnHidden(AdFormat format, const AdInfo& ad) {
    if (format != AdFormat::Interstitial && format != AdFormat::Rewarded) return;
    if (!IsForAdOnScreen(format, ad, "hidden")) return;
    onScreen.reset();
    if (format == AdFormat::Interstitial) {
        Log::Info("MAX: Interstitial dismissed");
        // Copied: the callback may start the next ad, which replaces the stored one.
        if (auto closed = onInterstitialClosed) closed();
        LoadInterstitial();
    } else {
        Log::Info("MAX: Rewarded Video dismissed");
        if (auto closed = onRewardedClosed) closed(rewarded);
        LoadRewarded();
    }
}

bool AdsMax::IsRewardedReady() {
    if (!rewardedOn || onScreen) return false;
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    return service && service->IsAdReady(AdFormat::Rewarded, TesselConfig::CONFIG.maxRewarded);
}

bool AdsMax::IsInterstitialReady() {
    if (!interstitialOn || onScreen) return false;
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    return service &&
           service->IsAdReady(AdFormat::Interstitial, TesselConfig::CONFIG.maxInterstitial);
}

// --- banners

void AdsMax::ConstructBannerLoadedCallback(std::function<void()> onLoaded) {
    onBannerLoaded = std::move(onLoaded);
}

void AdsMax::SetBannerPosition(AdsBannerPosition position) {
    if (position == AdsBannerPosition::Top) bannerID = TesselConfig::CONFIG.maxBannerTop;
    else if (position == AdsBannerPosition::Bottom) bannerID = TesselConfig::CONFIG.maxBannerBottom;
}

void AdsMax::ShowBanner() {
    if (bannerID.empty()) {
        Log::Debug("MAX: no banner unit at the chosen position; nothing to show");
        return;
    }
    bannerShown = true;
    if (!initialized) {
        bannerAskedFor = bannerID;  // the banners do not exist yet
        return;
    }
    if (const std::shared_ptr<Engine::IAdMediation> service = Service())
        service->ShowBanner(bannerID);
}

void AdsMax::HideBanner() {
    if (bannerID.empty()) return;
    bannerShown = false;
    if (!initialized) return;
    if (const std::shared_ptr<Engine::IAdMediation> service = Service())
        service->HideBanner(bannerID);
}

std::pair<float, float> AdsMax::GetBannerSize() {
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    return service && service->IsTablet() ? std::pair<float, float>{728.f, 90.f}
                                          : std::pair<float, float>{320.f, 50.f};
}

// --- revenue

void AdsMax::OnRevenuePaid(AdFormat format, const AdInfo& ad) {
    if (!std::isfinite(ad.revenue) || ad.revenue < 0.0) {
        Log::Warning("MAX: {} '{}' reported a revenue of {}, which is not an amount; ignored",
                     Engine::ToString(format), ad.adUnitIdentifier, ad.revenue);
        return;
    }
    const bool fullScreen = format == AdFormat::Interstitial || format == AdFormat::Rewarded;
    if (fullScreen) {
        if (revenueOfShowSeen) {
            Log::Warning("MAX: a second revenue for one {} show; ignored", Engine::ToString(format));
            return;
        }
        revenueOfShowSeen = true;
    }
    ReportImpression(ad);
    switch (format) {
        case AdFormat::Interstitial: Log::Info("MAX: Interstitial revenue paid"); break;
        case AdFormat::Rewarded: Log::Info("MAX: Rewarded ad revenue paid"); break;
        case AdFormat::Banner: Log::Info("MAX: Banner ad revenue paid"); break;
        case AdFormat::MediumRectangle: return;  // the event only
    }
    ReportAttributionRevenue(ad);
}

void AdsMax::ReportImpression(const AdInfo& ad) {
    std::vector<Engine::AnalyticsParameter> parameters{
        {"ad_platform", std::string("AppLovin")},
        {"ad_source", ad.networkName},
        {"ad_unit_name", ad.adUnitIdentifier},
        {"ad_format", ad.format},
        {"value", ad.revenue},
        {"currency", std::string("USD")},
    };
    Engine::World::Current().GetAnalytics().LogEvent("ad_impression", std::move(parameters));
}

void AdsMax::ReportAttributionRevenue(const AdInfo& ad) {
    Engine::AttributionAdRevenue record;
    record.source = "applovin_max_sdk";
    record.revenue = {ad.revenue, "USD"};
    record.callbackParameters = {{"network", ad.networkName},
                                 {"unit", ad.adUnitIdentifier},
                                 {"placement", ad.placement}};
    Engine::World::Current().GetAttribution().TrackAdRevenue(record);
}

}  // namespace Tessel
