// The SDK's state, the install-time rule and the analytics entry points with their throttles.
#include "sdk/TesselSdk.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/ProcessStatics.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "sdk/AdjustManager.h"
#include "sdk/AppUtils.h"
#include "sdk/FirebaseManager.h"
#include "sdk/SplashScene.h"
#include "sdk/TesselAdsSdk.h"
#include "sdk/TesselLogger.h"

#include <cmath>

namespace Tessel {

// Keeps the SDK's install time and start flag and gates its analytics. RuntimeInit settles the
// install time, starts the services and sets isInitialized last; the logging methods drop
// everything until then. Ad and play events each pass a throttle with its own last accepted time
// and go to TesselLogger, and some ad events go on to FirebaseManager and AdjustManager. Purchases
// go straight to AdjustManager.
float TesselSdk::timeInstall = 0.f;
bool TesselSdk::isInitialized = false;
float TesselSdk::lastTimeLogAds = 0.f;
float TesselSdk::lastTimeLogPlay = 0.f;

namespace {

// The reset also clears startServerClient, so it must be wired in again before RuntimeInit can
// start the server client.
const Engine::ProcessStatics::Registrar resetTesselSdk([] {
    TesselSdk::timeInstall = 0.f;
    TesselSdk::isInitialized = false;
    TesselSdk::lastTimeLogAds = 0.f;
    TesselSdk::lastTimeLogPlay = 0.f;
    TesselSdk::startServerClient = nullptr;
    TesselSdk::startedServices.clear();
});

// Whether an event of the kind whose last accepted time is `last` may go now; when it may,
// `last` becomes now.
bool PassThrottle(float& last) {
    const float now = static_cast<float>(Engine::Time::RealtimeSinceStartup());
    // Only an accepted event moves `last`, so dropped ones do not prolong the wait: after one
    // accepted at 10 s, an event at 12 s is dropped and one at 13 s passes.
    if (now - last < TesselSdk::LOG_THROTTLE_SECONDS) return false;
    last = now;
    return true;
}

}  // namespace

void TesselSdk::RuntimeInit() {
    Engine::Log::Info("Init TesselSDK");
    // Comes before the splash check, so timeInstall is set even when no service starts.
    RecordInstallTime();
    if (!SplashScene::isInitialized) return;
    if (startServerClient) {
        startServerClient();
        // A name is added only after its start call returns, so a throw leaves just the services
        // started before it.
        startedServices.push_back(SERVICE_SERVER);
    }
    AdjustManager::Init();
    startedServices.push_back(SERVICE_ATTRIBUTION);
    FirebaseManager::Init();
    startedServices.push_back(SERVICE_ANALYTICS);
    TesselAdsSdk::InitAds();
    startedServices.push_back(SERVICE_ADS);
    isInitialized = true;
}

void TesselSdk::RecordInstallTime() {
    Engine::PreferenceStore& prefs = Engine::World::Current().GetPreferences();
    float installTime = prefs.GetFloat(PREF_TIME_INSTALL, 0.f);
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(installTime) || installTime < 0.f) {
        Engine::Log::Warning(
            "SDK: stored install time {} under '{}' is not a time; kept it under '{}' and "
            "counting from now",
            installTime, PREF_TIME_INSTALL, PREF_TIME_INSTALL_BAD);
        prefs.SetFloat(PREF_TIME_INSTALL_BAD, installTime);
        installTime = 0.f;
    }
    if (installTime == 0.f) {
        // The float keeps 24 significant bits: 1700000100 s becomes 1700000128.
        installTime = static_cast<float>(AppUtils::CurrentTimeMiliseconds() / 1000);
        prefs.SetFloat(PREF_TIME_INSTALL, installTime);
    }
    timeInstall = installTime;
}

namespace {

void FanOut(const std::string& eventName, const KeyValueList& list) {
    // With no live logger the event is silently skipped here, but LogAds still goes on to its
    // analytics and attribution calls.
    if (TesselLogger* logger = TesselLogger::Instance.Get()) logger->Log(eventName, list);
}

}  // namespace

void TesselSdk::LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state,
                       const std::string& placement, const KeyValueList& keyValues) {
    // isInitialized is tested first, so an event refused before start-up leaves the throttle time
    // untouched.
    if (!isInitialized || !PassThrottle(lastTimeLogAds)) return;
    KeyValueList list = keyValues;
    list.insert(list.end(),
                {"type", ToString(adsType), "state", ToString(state), "placement", placement});
    FanOut("log_ads", list);
    if (adsType == GameLoggerAdsType::INTERSTITIAL && state == GameLoggerAdsState::SHOW) {
        FirebaseManager::Log("ad_show_interstitial");
        AdjustManager::ShowInterstitial();
    } else if (adsType == GameLoggerAdsType::REWARDED && state == GameLoggerAdsState::SHOW) {
        FirebaseManager::Log("ad_show_rewarded");
        AdjustManager::ShowRewarded();
    } else if (adsType == GameLoggerAdsType::REWARDED && state == GameLoggerAdsState::COMPLETE) {
        FirebaseManager::Log("ad_complete_rewarded");
        AdjustManager::CompleteRewarded();
    }
}

void TesselSdk::LogPlay(GameLoggerLevelPlayState state, const KeyValueList& keyValues) {
    if (!isInitialized || !PassThrottle(lastTimeLogPlay)) return;
    KeyValueList list = keyValues;
    list.insert(list.end(), {"state", ToString(state)});
    FanOut("log_play", list);
}

void TesselSdk::LogIAP(double localizedPrice, const std::string& isoCurrencyCode) const {
    if (isInitialized) AdjustManager::LogIAPRevenue(localizedPrice, isoCurrencyCode);
}

}  // namespace Tessel
