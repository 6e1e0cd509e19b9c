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
#include <array>
#include <cmath>
#include <cstddef>

namespace Tessel {

using Engine::AdFormat;
using Engine::AdInfo;
using Engine::Log;

namespace {

// Failed loads in a row after which the back-off stops doubling: the sixth and every later
// one wait 2^6 = 64 s.
constexpr int MAX_RETRY_DOUBLINGS = 6;
// Banner sizes in points: the standard phone banner, and a tablet's leaderboard.
constexpr std::pair<float, float> PHONE_BANNER_SIZE{320.f, 50.f};
constexpr std::pair<float, float> TABLET_BANNER_SIZE{728.f, 90.f};

// The full-screen formats, in the order they are set up.
constexpr std::array<AdFormat, 2> FULL_SCREEN{AdFormat::Interstitial, AdFormat::Rewarded};

// What tells the full-screen formats apart besides their state: the configured unit and
// the log lines. Indexed as AdsMax's records: Interstitial, then Rewarded.
struct FullScreenFormat {
    // A pointer to member and not a string, because the table is constexpr while the unit is only
    // known from TesselConfig::CONFIG at run time.
    std::string TesselConfig::*unit;
    const char* unitMissing;
    const char* loading;
    const char* loaded;
    const char* loadFailed;     // the error follows
    const char* displayFailed;  // the error follows
    const char* dismissed;
    const char* notShown;  // another full-screen ad is on screen
};

// The rows must follow the AdFormat values, since IndexOf uses the enumerator as the index.
// Swapped rows would load the rewarded unit for an interstitial request.
constexpr std::array<FullScreenFormat, 2> FULL_SCREEN_FORMATS{{
    {&TesselConfig::maxInterstitial,
     "MAX: no interstitial ad unit in the SDK configuration (maxInterstitial); interstitials "
     "are off",
     "MAX: Interstitial is loading...", "MAX: Interstitial is loaded",
     "MAX: Interstital load failed with error code ",
     "MAX: Interstitial failed to display with error code ", "MAX: Interstitial dismissed",
     "MAX: a full-screen ad is already on screen; the interstitial is not shown"},
    {&TesselConfig::maxRewarded,
     "MAX: no rewarded ad unit in the SDK configuration (maxRewarded); rewarded videos are off",
     "MAX: Rewarded video is loading...", "MAX: Rewarded Video is loaded",
     "MAX: Rewarded Video load failed with error code ",
     "MAX: Rewarded Video failed to display with error code: ", "MAX: Rewarded Video dismissed",
     "MAX: a full-screen ad is already on screen; the rewarded video is not shown"},
}};

// Valid only for Interstitial (0) and Rewarded (1); a banner format would index past the
// two-element tables. Handlers that can receive other formats test IsFullScreen or switch on the
// format first. The assertion stops the build if the enumerators are renumbered.
std::size_t IndexOf(AdFormat format) {
    static_assert(static_cast<int>(AdFormat::Interstitial) == 0 &&
                  static_cast<int>(AdFormat::Rewarded) == 1);
    return static_cast<std::size_t>(format);
}

const FullScreenFormat& FormatOf(AdFormat format) {
    return FULL_SCREEN_FORMATS[IndexOf(format)];
}

bool IsFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded;
}

// Runs `f` on the adapter while it exists.
template <typename F>
auto Bind(const std::shared_ptr<AdsMax*>& self, F f) {
    // The weak pointer watches `self`, which the adapter owns. Once the adapter is destroyed,
    // lock() fails and a late service callback or retry timer does nothing; capturing the
    // adapter's address directly would leave them with a dangling pointer.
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
    // The bottom unit is the starting choice. With only a top unit configured this is empty, and
    // ShowBanner has nothing to show until SetBannerPosition picks Top.
    bannerID = config.maxBannerBottom;
    for (AdFormat format : FULL_SCREEN) {
        // A format without a unit stays off: OnInitialized does not load it and IsReady reports
        // false for it.
        Of(format).on = !UnitOf(format).empty();
        if (!Of(format).on) Log::Warning("{}", FormatOf(format).unitMissing);
    }
    if (!hasTopBanner && !hasBottomBanner)
        Log::Warning(
            "MAX: no banner ad unit in the SDK configuration (maxBannerBottom, "
            "maxBannerTop); banners are off");

    Engine::AdMediationCallbacks callbacks;
    callbacks.onSdkInitialized = Bind(self, [](AdsMax& a) { a.OnInitialized(); });
    callbacks.onAdLoaded =
        Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnLoaded(f, ad); });
    callbacks.onAdLoadFailed =
        Bind(self, [](AdsMax& a, AdFormat f, const std::string& unit, const Engine::AdError& e) {
            a.OnLoadFailed(f, unit, e);
        });
    callbacks.onAdDisplayed =
        Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnDisplayed(f, ad); });
    callbacks.onAdDisplayFailed =
        Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad, const Engine::AdError& e) {
            a.OnDisplayFailed(f, ad, e);
        });
    callbacks.onAdClicked =
        Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnClicked(f, ad); });
    callbacks.onAdHidden =
        Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnHidden(f, ad); });
    callbacks.onAdReceivedReward = Bind(self, [](AdsMax& a, const AdInfo& ad) { a.OnReward(ad); });
    callbacks.onAdRevenuePaid =
        Bind(self, [](AdsMax& a, AdFormat f, const AdInfo& ad) { a.OnRevenuePaid(f, ad); });
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    // The callbacks and the key go in before Initialize, so a service that reports back during
    // that call already finds its handlers.
    service->SetCallbacks(std::move(callbacks));
    service->SetSdkKey(config.maxSdkKey);
    service->Initialize();
}

AdsMax::~AdsMax() = default;

// Locks the service this adapter was built with, and gives null once that one is gone; it does not
// look up a replacement. Callers hold the returned pointer while they use it, which keeps the
// service alive for that long. The flag limits the error to one line, however often readiness is
// asked for.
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

AdsMax::FullScreenAd& AdsMax::Of(AdFormat format) {
    return fullScreen[IndexOf(format)];
}

const AdsMax::FullScreenAd& AdsMax::Of(AdFormat format) const {
    return fullScreen[IndexOf(format)];
}

void AdsMax::OnInitialized() {
    // Running the rest twice would create the banners again and ask for a second load of each
    // full-screen format.
    if (initialized) {
        Log::Warning("MAX: the service reported its initialisation again; ignored");
        return;
    }
    initialized = true;
    Log::Info("MAX: Initialized");
    for (AdFormat format : FULL_SCREEN)
        if (Of(format).on) Load(format);
    SetUpBanners();
}

void AdsMax::SetUpBanners() {
    const TesselConfig& config = TesselConfig::CONFIG;
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    if (!service) return;
    struct Banner {
        bool configured;
        const std::string& unit;
        Engine::BannerPosition position;
    };
    // Made bottom first, then given a clear background, then hidden until shown.
    const Banner banners[] = {
        {hasBottomBanner, config.maxBannerBottom, Engine::BannerPosition::BottomCenter},
        {hasTopBanner, config.maxBannerTop, Engine::BannerPosition::TopCenter}};
    for (const Banner& b : banners)
        if (b.configured) service->CreateBanner(b.unit, b.position);
    for (const Banner& b : banners)
        if (b.configured) service->SetBannerBackgroundColor(b.unit, 0.f, 0.f, 0.f, 0.f);
    bannerID = config.maxBannerBottom;
    for (const Banner& b : banners)
        if (b.configured) service->HideBanner(b.unit);
    // A banner asked for while the service was still starting shows now, at the position
    // asked for then.
    if (bannerShown) {
        // bannerID was just reset to the bottom unit, so the early request has to be restored from
        // bannerAskedFor. If Top was chosen and ShowBanner called before initialisation,
        // bannerAskedFor holds the top unit and that banner is shown.
        if (!bannerAskedFor.empty()) bannerID = bannerAskedFor;
        service->ShowBanner(bannerID);
    }
}

// --- loading

void AdsMax::Load(AdFormat format) {
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    if (!service) return;
    Log::Info("{}", FormatOf(format).loading);
    service->LoadAd(format, UnitOf(format));
}

void AdsMax::RetryLoad(AdFormat format, const Engine::AdError& error) {
    FullScreenAd& ad = Of(format);
    // Counted before the delay is worked out: the first failure waits 2^1 = 2 s, the third 2^3 = 8
    // s, and the seventh is capped by min(6, 7) at 64 s.
    ++ad.retryAttempt;
    const double delay = std::pow(2.0, std::min(MAX_RETRY_DOUBLINGS, ad.retryAttempt));
    // The log writer escapes the break, so the sink gets one line holding "\n".
    Log::Info("{}{}\nRetrying in {}s...", FormatOf(format).loadFailed, error.Describe(), delay);
    Engine::TweenManager& tweens = Engine::World::Current().GetTweens();
    // Drops a retry still pending from an earlier failure, so that at most one is waiting for each
    // format.
    tweens.Stop(ad.retry);
    auto reload = Bind(self, [format](AdsMax& a) {
        // Cleared before Load: should the service report a failure within that call, RetryLoad
        // stores a new handle, which clearing afterwards would lose.
        a.Of(format).retry = {};
        a.Load(format);
    });
    ad.retry = tweens.DelayedCall(static_cast<float>(delay), std::move(reload));
}

// Follows the format's pointer to member into TesselConfig::CONFIG, so the unit is the one
// configured at the time of the call. Full-screen formats only, as for IndexOf.
const std::string& AdsMax::UnitOf(AdFormat format) const {
    return TesselConfig::CONFIG.*FormatOf(format).unit;
}

void AdsMax::OnLoaded(AdFormat format, const AdInfo& ad) {
    switch (format) {
        case AdFormat::Interstitial:
        case AdFormat::Rewarded:
            Log::Info("{}", FormatOf(format).loaded);
            // A success ends the run of failures, so the next failed load waits 2 s again.
            Of(format).retryAttempt = 0;
            break;
        case AdFormat::Banner:
            Log::Info("MAX: Banner loaded");
            if (onBannerLoaded) onBannerLoaded();
            break;
        case AdFormat::MediumRectangle:
            Log::Debug("MAX: medium rectangle '{}' loaded; this game shows none",
                       ad.adUnitIdentifier);
            break;
    }
}

void AdsMax::OnLoadFailed(AdFormat format, const std::string&, const Engine::AdError& error) {
    // A failed banner load is only logged, with no retry scheduled from here. After this, the
    // IsFullScreen test keeps a medium rectangle out of the two-element tables that RetryLoad
    // indexes.
    if (format == AdFormat::Banner) {
        Log::Warning("MAX: Banner ad failed to load with error code {}", error.Describe());
        return;
    }
    if (IsFullScreen(format)) RetryLoad(format, error);
}

// --- showing

std::shared_ptr<Engine::IAdMediation> AdsMax::ServiceForShow(AdFormat format) {
    // The two formats share onScreen and the revenue flag, so a second show is refused until
    // OnHidden or OnDisplayFailed clears onScreen.
    if (onScreen) {
        Log::Warning("{}", FormatOf(format).notShown);
        return nullptr;
    }
    return Service();
}

void AdsMax::Show(Engine::IAdMediation& service, AdFormat format) {
    // Set before ShowAd because callbacks may arrive within that call, and IsForAdOnScreen would
    // reject them while onScreen was still empty.
    onScreen = format;
    revenueOfShowSeen = false;
    service.ShowAd(format, UnitOf(format), TesselAdsSdk::GetPlacementOnShow(), {});
}

void AdsMax::ShowInterstitial(std::function<void()> onClosed) {
    const std::shared_ptr<Engine::IAdMediation> service = ServiceForShow(AdFormat::Interstitial);
    // Null means that another full-screen ad is on screen or that the service is gone. The
    // callback then runs at once, so a caller waiting for the close can go on, and the stored
    // callback of an ad already on screen is left alone.
    if (!service) {
        if (onClosed) onClosed();
        return;
    }
    onInterstitialClosed = std::move(onClosed);
    Show(*service, AdFormat::Interstitial);
}

void AdsMax::ShowRewarded(std::function<void(bool)> onRewardedClosed) {
    const std::shared_ptr<Engine::IAdMediation> service = ServiceForShow(AdFormat::Rewarded);
    if (!service) {
        if (onRewardedClosed) onRewardedClosed(false);
        return;
    }
    // `this->` is needed because the parameter hides the member of the same name.
    this->onRewardedClosed = std::move(onRewardedClosed);
    // OnReward only ever sets this to true, so without the reset an earlier reward would be
    // granted again for this show.
    rewarded = false;
    Show(*service, AdFormat::Rewarded);
}

// Matches the format and the unit, so that a stray callback cannot end or reward the wrong show.
// With nothing on screen the empty optional differs from every format, so a second "hidden" for
// the same ad is logged and ignored. `what` serves the log line only.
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
    if (!IsFullScreen(format)) return;
    if (!IsForAdOnScreen(format, ad, "display-failed")) return;
    // Frees the screen for the next show. The Load below asks for a replacement at once, since the
    // back-off counts failed loads and not failed displays.
    onScreen.reset();
    Log::Warning("{}{}", FormatOf(format).displayFailed, error.Describe());
    Load(format);
}

void AdsMax::OnClicked(AdFormat format, const AdInfo&) {
    if (format == AdFormat::Rewarded)
        Log::Info("MAX: Rewarded video clicked");
    else if (format == AdFormat::Banner)
        Log::Info("MAX: Banner ad clicked");
}

void AdsMax::OnReward(const AdInfo& ad) {
    // A reward counts only from Show until OnHidden. It is kept in `rewarded` and not reported
    // here, because the caller gets its answer when the ad closes.
    if (!IsForAdOnScreen(AdFormat::Rewarded, ad, "reward")) return;
    if (rewarded) {
        Log::Warning("MAX: a second reward for the rewarded video on screen; ignored");
        return;
    }
    Log::Info("Rewarded Video received reward");
    rewarded = true;
}

void AdsMax::OnHidden(AdFormat format, const AdInfo& ad) {
    if (!IsFullScreen(format)) return;
    if (!IsForAdOnScreen(format, ad, "hidden")) return;
    // Cleared before the callback runs, because the callback may ask for another ad and
    // ServiceForShow would refuse it while onScreen was set.
    onScreen.reset();
    Log::Info("{}", FormatOf(format).dismissed);
    // Copied: the callback may start the next ad, which replaces the stored one.
    if (format == AdFormat::Interstitial) {
        if (auto closed = onInterstitialClosed) closed();
    } else if (auto closed = onRewardedClosed) {
        // False when the ad closed without OnReward having accepted a reward for this show.
        closed(rewarded);
    }
    // The ad just shown is used up, so the next one is requested now. This comes after the
    // callback, so a show started inside the callback reaches the service before this load.
    Load(format);
}

bool AdsMax::IsReady(AdFormat format) {
    // An ad of either format on screen makes both formats not ready, in line with ServiceForShow,
    // which would refuse the show.
    if (!Of(format).on || onScreen) return false;
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    return service && service->IsAdReady(format, UnitOf(format));
}

bool AdsMax::IsRewardedReady() {
    return IsReady(AdFormat::Rewarded);
}

bool AdsMax::IsInterstitialReady() {
    return IsReady(AdFormat::Interstitial);
}

// --- banners

void AdsMax::ConstructBannerLoadedCallback(std::function<void()> onLoaded) {
    onBannerLoaded = std::move(onLoaded);
}

// Only picks the unit that later ShowBanner and HideBanner calls act on; nothing is sent to the
// service here.
void AdsMax::SetBannerPosition(AdsBannerPosition position) {
    if (position == AdsBannerPosition::Top)
        bannerID = TesselConfig::CONFIG.maxBannerTop;
    else if (position == AdsBannerPosition::Bottom)
        bannerID = TesselConfig::CONFIG.maxBannerBottom;
}

void AdsMax::ShowBanner() {
    if (bannerID.empty()) {
        Log::Debug("MAX: no banner unit at the chosen position; nothing to show");
        return;
    }
    // Recorded even before initialisation, since SetUpBanners reads it to decide whether a banner
    // is shown as soon as it exists.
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
    // Before initialisation this alone cancels an earlier ShowBanner, as SetUpBanners shows
    // nothing while the flag is false.
    bannerShown = false;
    if (!initialized) return;
    if (const std::shared_ptr<Engine::IAdMediation> service = Service())
        service->HideBanner(bannerID);
}

std::pair<float, float> AdsMax::GetBannerSize() {
    const std::shared_ptr<Engine::IAdMediation> service = Service();
    // The conditional covers the whole `&&` test, so the phone size is also the answer when the
    // service is gone.
    return service && service->IsTablet() ? TABLET_BANNER_SIZE : PHONE_BANNER_SIZE;
}

// --- revenue

void AdsMax::OnRevenuePaid(AdFormat format, const AdInfo& ad) {
    // Keeps NaN, infinite and negative amounts out of both reports. Zero passes and is reported as
    // an impression that paid nothing.
    if (!std::isfinite(ad.revenue) || ad.revenue < 0.0) {
        Log::Warning("MAX: {} '{}' reported a revenue of {}, which is not an amount; ignored",
                     Engine::ToString(format), ad.adUnitIdentifier, ad.revenue);
        return;
    }
    if (IsFullScreen(format)) {
        // One show pays once, so a repeat would count the same impression twice; Show clears the
        // flag for the next ad. onScreen is not tested, so a revenue that arrives after the ad was
        // hidden still counts. Banners skip this check and report each payment.
        if (revenueOfShowSeen) {
            Log::Warning("MAX: a second revenue for one {} show; ignored",
                         Engine::ToString(format));
            return;
        }
        revenueOfShowSeen = true;
    }
    // Placed before the switch because a medium rectangle returns from it: that format gets the
    // analytics event but no attribution record.
    ReportImpression(ad);
    switch (format) {
        case AdFormat::Interstitial:
            Log::Info("MAX: Interstitial revenue paid");
            break;
        case AdFormat::Rewarded:
            Log::Info("MAX: Rewarded ad revenue paid");
            break;
        case AdFormat::Banner:
            Log::Info("MAX: Banner ad revenue paid");
            break;
        case AdFormat::MediumRectangle:
            return;  // the event only
    }
    ReportAttributionRevenue(ad);
}

void AdsMax::ReportImpression(const AdInfo& ad) {
    // The revenue goes in as a number beside text values, in US dollars and without rounding.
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
    // The placement goes out only here; the analytics event does not carry it. The amount is the
    // same in both reports.
    record.callbackParameters = {
        {"network", ad.networkName}, {"unit", ad.adUnitIdentifier}, {"placement", ad.placement}};
    Engine::World::Current().GetAttribution().TrackAdRevenue(record);
}

}  // namespace Tessel
