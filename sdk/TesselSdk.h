// The SDK's process-wide state (when the game was first started on this device, whether
// the SDK services were started) and its analytics entry points. Main thread only.
#pragma once

#include "sdk/GameLoggerAdsState.h"
#include "sdk/GameLoggerAdsType.h"
#include "sdk/GameLoggerLevelPlayState.h"
#include "sdk/KeyValue.h"

#include <functional>
#include <string>
#include <vector>

namespace Tessel {

class TesselSdk {
public:
    // The plain preference holding the install time.
    static constexpr const char* PREF_TIME_INSTALL = "pref_time_install";
    // Where an unusable stored install time is kept when it is replaced.
    static constexpr const char* PREF_TIME_INSTALL_BAD = "pref_time_install_bad";

    // Unix time in whole seconds of the first start on this device, as a 32-bit float (so
    // at present-day times a multiple of 128 s). 0 until RecordInstallTime runs.
    static float timeInstall;
    // Whether the SDK services were started; while false, logging does nothing and the
    // leaderboard and user-info requests answer at once with no result.
    static bool isInitialized;
    // Unscaled-clock seconds of the last accepted ad event and play event; 0 at start, so
    // nothing is accepted in the first LOG_THROTTLE_SECONDS of a run.
    static float lastTimeLogAds;
    static float lastTimeLogPlay;
    // Events closer than this to the last accepted one of their kind are dropped.
    static constexpr float LOG_THROTTLE_SECONDS = 3.0f;

    // The names under which RuntimeInit lists the services it started.
    static constexpr const char* SERVICE_SERVER = "server";
    static constexpr const char* SERVICE_ATTRIBUTION = "attribution";
    static constexpr const char* SERVICE_ANALYTICS = "analytics";
    static constexpr const char* SERVICE_ADS = "ads";

    // Starts the game server's client; the application wires it in (empty: no client).
    static inline std::function<void()> startServerClient;
    // The services RuntimeInit started in this run, in start order (SERVICE_... names).
    static inline std::vector<std::string> startedServices;

    // The SDK start-up, run when the splash scene starts: logs "Init TesselSDK", runs the
    // install-time rule, and, only when the splash scene was created in this run
    // (SplashScene::isInitialized), starts the game server's client (startServerClient),
    // the attribution service, the analytics and remote-configuration services and
    // advertising, in that order, then sets isInitialized. A missing attribution
    // configuration throws AdjustConfigError from the attribution step: what follows it is
    // not started and isInitialized stays false. Main thread.
    static void RuntimeInit();

    // The install-time rule, the first work of the SDK start-up: reads the float preference
    // PREF_TIME_INSTALL of the current world's plain store; when it is 0 or absent, stores
    // the current Unix time in whole seconds (truncated, then made a float) there. Sets
    // timeInstall to the value. A stored value that cannot be a time (negative, infinite or
    // NaN) is logged, kept aside under PREF_TIME_INSTALL_BAD and replaced like an absent
    // one. Throws MissingObjectError when no world is running.
    static void RecordInstallTime();

    // An ad shown or a rewarded ad's outcome. Dropped before the SDK is started and within
    // LOG_THROTTLE_SECONDS of the last accepted ad event (any type or state). Otherwise
    // sends "log_ads" with `keyValues` then "type", "state" and "placement" through
    // TesselLogger, and for an interstitial shown, a rewarded shown or a rewarded completed
    // the matching analytics event and attribution event. Errors of a sink reach the caller.
    static void LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state,
                       const std::string& placement, const KeyValueList& keyValues = {});
    // A level played, won or lost: "log_play" with `keyValues` then "state", under its own
    // throttle.
    static void LogPlay(GameLoggerLevelPlayState state, const KeyValueList& keyValues = {});
    // A purchase's revenue to the attribution service, once the SDK is started; no throttle.
    void LogIAP(double localizedPrice, const std::string& isoCurrencyCode) const;
};

}  // namespace Tessel
