// The ads facade: the free-ads switch, the remove-ads flag, pacing, and the hand-over to
// the ad manager.
#include "sdk/TesselAdsSdk.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/World.h"
#include "sdk/AdsMax.h"
#include "sdk/AppUtils.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"

#include <cstdint>
#include <exception>

namespace Tessel {

namespace {

// Gates every request for an ad, passes it to the one manager owned here and wraps the caller's
// callback. A full-screen show reports itself, stamps the pacing time, adds a record and then
// calls the manager; the closing callback completes the record, runs the caller's code and stamps
// again. Rewarded ads and interstitials share that stamp, so a rewarded ad also delays the next
// interstitial. The remove-ads flag holds back interstitials and banners but not rewarded ads. The
// stamp starts at -1000 so that the first interstitial passes any required gap of up to 1000
// seconds.
constexpr float INITIAL_LAST_TIME_SHOW_INTER = -1000.f;

std::unique_ptr<IAdsManager> s_adsManager;
float s_lastTimeShowInter = INITIAL_LAST_TIME_SHOW_INTER;
bool isRemoveAds = false;
std::string placementOnShow;
std::deque<AdShowRecord> recentShows;
// Counts every show since the last reset, while recentShows keeps only the newest; RecordClose
// needs both to find a record.
std::uint64_t showCount = 0;
std::function<void(const std::string&)> closedEarlyListener;

const Engine::ProcessStatics::Registrar resetTesselAdsSdk([] {
    s_adsManager.reset();
    s_lastTimeShowInter = INITIAL_LAST_TIME_SHOW_INTER;
    isRemoveAds = false;
    placementOnShow.clear();
    recentShows.clear();
    showCount = 0;
    closedEarlyListener = nullptr;
});

// Notes a started full-screen ad; answers its number, to find its record when it closes.
std::uint64_t RecordShow(bool isRewarded, const std::string& placement) {
    // The record starts open, with no outcome, until RecordClose fills it in.
    recentShows.push_back({isRewarded, placement, std::nullopt, false});
    if (recentShows.size() > TesselAdsSdk::RECENT_SHOWS) recentShows.pop_front();
    return ++showCount;
}

void RecordClose(std::uint64_t number, std::optional<bool> rewarded) {
    // After 10 shows the deque holds numbers 3 to 10. Number 9 gives back = 1 and index 8 - 1 - 1
    // = 6, the seventh record, which is show 9. Number 2 gives back = 8 and is ignored, as its
    // record has been dropped. A number above the count, from before a reset, wraps to a huge
    // value and is ignored too.
    const std::uint64_t back = showCount - number;  // 0: the latest
    if (back >= recentShows.size()) return;
    AdShowRecord& record = recentShows[recentShows.size() - 1 - back];
    record.closed = true;
    record.rewarded = rewarded;
}

// Hands the placement to the manager for the length of one show call.
class PlacementScope {
public:
    explicit PlacementScope(const std::string& placement) { placementOnShow = placement; }
    // Clears on every way out, also when the manager throws. The closing callbacks carry their own
    // copy of the placement, so they do not depend on this one.
    ~PlacementScope() { placementOnShow.clear(); }
};

// Hands one ad event to analytics. A failing sink is logged: it never costs the caller
// its reward or its close callback.
void ReportAd(GameLoggerAdsType type, GameLoggerAdsState state, const std::string& placement,
              const TesselAdsSdk::Parameters& parameters) {
    try {
        TesselSdk::LogAds(type, state, placement, parameters);
    } catch (const std::exception& e) {
        Engine::Log::Error("ADS: logging the {} {} at '{}' failed: {}", ToString(type),
                           ToString(state), placement, e.what());
    }
}

// Runs the caller's callback; what it throws is logged and swallowed, so the pacing and
// the adapter's reload after it still happen.
template <typename F>
void RunCallerCallback(const std::string& placement, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Engine::Log::Error("ADS: the callback of the ad at '{}' failed: {}", placement, e.what());
    } catch (...) {
        Engine::Log::Error("ADS: the callback of the ad at '{}' failed", placement);
    }
}

}  // namespace

// --- manager

void TesselAdsSdk::InitAds() {
    if (s_adsManager) {
        Engine::Log::Warning("ADS: ads were started already; InitAds ignored");
        return;
    }
    s_adsManager = std::make_unique<AdsMax>();
}

void TesselAdsSdk::InstallManager(std::unique_ptr<IAdsManager> manager) {
    if (!manager) {
        Engine::Log::Warning("ADS: no ad manager given; nothing installed");
        return;
    }
    if (s_adsManager) {
        Engine::Log::Warning("ADS: an ad manager is already installed; the new one is dropped");
        return;
    }
    s_adsManager = std::move(manager);
}

bool TesselAdsSdk::ReplaceManager(std::unique_ptr<IAdsManager> manager) {
    if (!manager) {
        Engine::Log::Warning("ADS: no ad manager given; the installed one is kept");
        return false;
    }
    bool bannerShown = false;
    // Only AdsMax can be asked about an ad on screen or a shown banner. With another manager, or
    // none, the cast gives null and the swap goes ahead without touching a banner.
    if (auto* adapter = dynamic_cast<AdsMax*>(s_adsManager.get())) {
        if (adapter->GetAdOnScreen()) {
            Engine::Log::Warning(
                "ADS: a full-screen ad is on screen; the ad manager is not replaced (try again "
                "once it closed)");
            return false;
        }
        bannerShown = adapter->IsBannerShown();
    }
    // The old manager must hide its banner before the assignment below destroys it.
    if (bannerShown) s_adsManager->HideBanner();
    s_adsManager = std::move(manager);
    if (bannerShown) s_adsManager->ShowBanner();
    return true;
}

// The pointer is borrowed and null while nothing is installed. Don't keep it: ReplaceManager and
// the reset destroy the object behind it.
IAdsManager* TesselAdsSdk::GetManager() {
    return s_adsManager.get();
}

// Only sets the flag that later requests read; a banner already on screen stays until HideBanner
// is called.
void TesselAdsSdk::SetRemoveAds(bool removeAds) {
    isRemoveAds = removeAds;
}

bool TesselAdsSdk::IsRemoveAds() {
    return isRemoveAds;
}

float TesselAdsSdk::GetLastTimeShowInter() {
    return s_lastTimeShowInter;
}

const std::string& TesselAdsSdk::GetPlacementOnShow() {
    return placementOnShow;
}

const std::deque<AdShowRecord>& TesselAdsSdk::GetRecentShows() {
    return recentShows;
}

// --- clocks

float TesselAdsSdk::UnscaledNow() {
    Engine::World* world = Engine::World::TryCurrent();
    return world ? static_cast<float>(world->GetClock().GetRealtimeSinceStartup()) : 0.f;
}

float TesselAdsSdk::ElapsedSinceInstall() {
    const std::int64_t seconds = AppUtils::CurrentTimeMiliseconds() / 1000;
    return static_cast<float>(seconds) - TesselSdk::timeInstall;
}

// --- rewarded

void TesselAdsSdk::ShowRewarded(std::function<void(bool)> onReward, const std::string& placement,
                                const Parameters& parameters) {
    // Free ads answer before the manager is looked at, so there is no report, no record and no
    // pacing stamp.
    if (TesselConfig::CONFIG.freeAds) {
        if (onReward) onReward(true);
        return;
    }
    if (!s_adsManager || !s_adsManager->IsRewardedReady()) {
        if (onReward) onReward(false);
        return;
    }
    ReportAd(GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, placement, parameters);
    // Stamped now and again on closing, so the gap runs from the close: an ad open from 100 s to
    // 130 s with a 60 s gap holds interstitials back until 190 s. If the closing callback never
    // comes, this first stamp stands.
    s_lastTimeShowInter = UnscaledNow();
    const std::uint64_t number = RecordShow(true, placement);
    PlacementScope scope(placement);
    // The callback may run after this call has returned, so it owns copies of the placement and
    // parameters and finds its record by number.
    s_adsManager->ShowRewarded(
        [onReward = std::move(onReward), placement, parameters, number](bool success) {
            RecordClose(number, success);
            ReportAd(GameLoggerAdsType::REWARDED,
                     success ? GameLoggerAdsState::COMPLETE : GameLoggerAdsState::FAIL, placement,
                     parameters);
            if (onReward) RunCallerCallback(placement, [&] { onReward(success); });
            // The listener comes after the caller's own callback, and still runs if that one
            // threw, since RunCallerCallback swallows the error.
            if (!success && closedEarlyListener) {
                const auto listener = closedEarlyListener;  // it may replace itself
                RunCallerCallback(placement, [&] { listener(placement); });
            }
            s_lastTimeShowInter = UnscaledNow();
        });
}

void TesselAdsSdk::SetRewardedClosedEarlyListener(
    std::function<void(const std::string&)> listener) {
    closedEarlyListener = std::move(listener);
}

bool TesselAdsSdk::IsRewardedReady() {
    return s_adsManager && s_adsManager->IsRewardedReady();
}

// --- interstitial

bool TesselAdsSdk::IsInterstitialOKToShow() {
    if (ElapsedSinceInstall() < RemoteConfig::CONFIG.timeStartToShowInterstitial) return false;
    const float sinceLast = UnscaledNow() - s_lastTimeShowInter;
    // A gap equal to the limit passes: with a limit of 30, 29.9 seconds is refused and 30 is
    // allowed.
    if (sinceLast < RemoteConfig::CONFIG.timeBetweenShowInterstitial) {
        Engine::Log::Info(
            "Interstitial not show: Time diff to last interstitial show time is not enough {}s",
            UnscaledNow() - s_lastTimeShowInter);
        return false;
    }
    return true;
}

bool TesselAdsSdk::ShowInterstitial(std::function<void()> onClosed, const std::string& placement,
                                    const Parameters& parameters) {
    if (TesselConfig::CONFIG.freeAds) {
        if (onClosed) onClosed();
        return true;
    }
    // The order matters: the null test guards the last call, and the remove-ads flag comes before
    // the pacing rule so that its refusal does not log a pacing message. A refused request still
    // runs onClosed, so the caller's flow goes on.
    if (!s_adsManager || isRemoveAds || !IsInterstitialOKToShow() ||
        !s_adsManager->IsInterstitialReady()) {
        if (onClosed) onClosed();
        return false;
    }
    ReportAd(GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::SHOW, placement, parameters);
    s_lastTimeShowInter = UnscaledNow();
    const std::uint64_t number = RecordShow(false, placement);
    PlacementScope scope(placement);
    s_adsManager->ShowInterstitial([onClosed = std::move(onClosed), number, placement] {
        // An interstitial has no reward, so its record closes without an outcome.
        RecordClose(number, std::nullopt);
        if (onClosed) RunCallerCallback(placement, onClosed);
        s_lastTimeShowInter = UnscaledNow();
    });
    return true;
}

bool TesselAdsSdk::IsInterstitialReady() {
    return s_adsManager && s_adsManager->IsInterstitialReady();
}

// --- banner

bool TesselAdsSdk::IsBannerOKToShow(int atLevel) {
    if (isRemoveAds) return false;
    if (ElapsedSinceInstall() < RemoteConfig::CONFIG.timeStartToShowBanner) return false;
    // The minimum level itself qualifies: with a minimum of 3, level 3 shows the banner and level
    // 2 does not.
    return static_cast<std::int64_t>(atLevel) >= RemoteConfig::CONFIG.minLevelToShowBanner;
}

void TesselAdsSdk::ShowBanner(int /*atMode*/, int atLevel, AdsBannerPosition position) {
    if (TesselConfig::CONFIG.freeAds || !s_adsManager || !IsBannerOKToShow(atLevel)) return;
    // The position is set first so that the banner is shown at the requested place.
    s_adsManager->SetBannerPosition(position);
    s_adsManager->ShowBanner();
}

void TesselAdsSdk::HideBanner() {
    // No switch or rule is checked here, so a banner can still be taken down once ads have been
    // removed.
    if (s_adsManager) s_adsManager->HideBanner();
}

void TesselAdsSdk::SetBannerPosition(AdsBannerPosition position) {
    if (s_adsManager) s_adsManager->SetBannerPosition(position);
}

std::pair<float, float> TesselAdsSdk::GetBannerSize() {
    return s_adsManager ? s_adsManager->GetBannerSize() : std::pair<float, float>{0.f, 0.f};
}

}  // namespace Tessel
