// The one entry point through which the game asks for advertisements: rewarded ads,
// interstitials and the banner. It owns the ad manager, decides whether an ad may show at
// all (the free-ads switch, the remove-ads flag, the pacing of full-screen ads and the
// banner rule, which read the remote configuration at the moment of use) and reports each
// show and each rewarded outcome to analytics under the caller's placement. All static,
// main thread only; the state returns to its first-start value with every new World.
#pragma once

#include "sdk/AdShowRecord.h"
#include "sdk/AdsBannerPosition.h"
#include "sdk/IAdsManager.h"
#include "sdk/KeyValue.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tessel {

class TesselAdsSdk {
public:
    // The caller's key/value pairs (key at even positions) handed on to analytics.
    using Parameters = KeyValueList;

    // Creates the mediation adapter (which starts the mediation service) and installs it.
    // A second call is logged and changes nothing.
    static void InitAds();
    // Installs `manager` in place of the adapter: AdsDebug in development builds, doubles in
    // tests. Ignored (with a log line) when a manager is already installed or it is null.
    static void InstallManager(std::unique_ptr<IAdsManager> manager);
    // Puts `manager` in place of the one installed, if any (the debug console switches to
    // AdsDebug this way): a banner on screen is hidden through the old manager and shown
    // through the new one, and the old manager is destroyed. Refused, with a log line and
    // the answer false, for a null manager and while the mediation adapter has a
    // full-screen ad on screen (its close callback would never come).
    static bool ReplaceManager(std::unique_ptr<IAdsManager> manager);
    static IAdsManager* GetManager();

    static void SetRemoveAds(bool removeAds);
    static bool IsRemoveAds();

    // Shows a rewarded ad. `onReward(true)` once the reward is earned, `onReward(false)`
    // when the ad closed early, none is loaded or no manager is installed; exactly once per
    // call, except when the ad fails to display (then never). The free-ads switch grants at
    // once.
    static void ShowRewarded(std::function<void(bool)> onReward, const std::string& placement,
                             const Parameters& parameters);
    static bool IsRewardedReady();
    // Called after the caller's callback of each shown rewarded ad that closed before its
    // reward was earned, with its placement, so the game can say so on screen. One
    // listener; an empty function clears it. What it throws is logged.
    static void SetRewardedClosedEarlyListener(std::function<void(const std::string&)> listener);

    // Shows an interstitial when the pacing allows it and one is loaded: answers true when
    // it started (or free ads is on), false when refused. `onClosed` runs when the ad is
    // dismissed, or at once when none is shown; never when a started ad fails to display.
    static bool ShowInterstitial(std::function<void()> onClosed, const std::string& placement,
                                 const Parameters& parameters);
    // The pacing rule: enough time since install, and since the last full-screen ad.
    static bool IsInterstitialOKToShow();
    static bool IsInterstitialReady();

    // Shows the banner at `position` when the banner rule allows it for `atLevel`.
    // `atMode` is accepted and not consulted.
    static void ShowBanner(int atMode, int atLevel, AdsBannerPosition position);
    static void HideBanner();
    static void SetBannerPosition(AdsBannerPosition position);
    // The manager's banner size, or (0, 0) without one.
    static std::pair<float, float> GetBannerSize();
    static bool IsBannerOKToShow(int atLevel);

    // The placement of the full-screen ad being handed to the manager (empty otherwise), so
    // the adapter can name it to the service.
    static const std::string& GetPlacementOnShow();
    // The latest full-screen ads started, oldest first (at most RECENT_SHOWS).
    static constexpr std::size_t RECENT_SHOWS = 8;
    static const std::deque<AdShowRecord>& GetRecentShows();

    // Seconds on the unscaled clock of the last full-screen ad event (-1000 at start).
    static float GetLastTimeShowInter();

private:
    // Seconds since install, as the start rules read it.
    static float ElapsedSinceInstall();
    static float UnscaledNow();
};

}  // namespace Tessel
