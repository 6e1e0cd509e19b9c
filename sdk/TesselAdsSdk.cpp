// The ads facade: the free-ads switch, the remove-ads flag, pacing, and the hand-over to
// the ad manager.
#include "sdk/TesselAdsSdk.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/World.h"
#include "sdk/AppUtils.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"

#include <cstdint>

namespace Tessel {

namespace {

constexpr float INITIAL_LAST_TIME_SHOW_INTER = -1000.f;

std::unique_ptr<IAdsManager> s_adsManager;
float s_lastTimeShowInter = INITIAL_LAST_TIME_SHOW_INTER;
bool isRemoveAds = false;

const Engine::ProcessStatics::Registrar resetState([] {
    s_adsManager.reset();
    s_lastTimeShowInter = INITIAL_LAST_TIME_SHOW_INTER;
    isRemoveAds = false;
});

enum class AdKind { Interstitial, Rewarded };
enum class AdState { Show, Complete, Fail };

// Hands one ad event to analytics.
void ReportAd(AdKind kind, AdState state, const std::string& placement,
              const TesselAdsSdk::Parameters& parameters) {
    static constexpr const char* KINDS[] = {"INTERSTITIAL", "REWARDED"};
    static constexpr const char* STATES[] = {"SHOW", "COMPLETE", "FAIL"};
    Engine::Log::Debug("ADS: {} {} at '{}' ({} parameters)", KINDS[static_cast<int>(kind)],
                       STATES[static_cast<int>(state)], placement, parameters.size());
}

}  // namespace

// --- manager

void TesselAdsSdk::InitAds() {
    Engine::Log::Warning("ADS: no mediation adapter in this build; ads stay off");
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

IAdsManager* TesselAdsSdk::GetManager() { return s_adsManager.get(); }

void TesselAdsSdk::SetRemoveAds(bool removeAds) { isRemoveAds = removeAds; }

bool TesselAdsSdk::IsRemoveAds() { return isRemoveAds; }

float TesselAdsSdk::GetLastTimeShowInter() { return s_lastTimeShowInter; }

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
    if (TesselConfig::CONFIG.freeAds) {
        if (onReward) onReward(true);
        return;
    }
    if (!s_adsManager || !s_adsManager->IsRewardedReady()) {
        if (onReward) onReward(false);
        return;
    }
    ReportAd(AdKind::Rewarded, AdState::Show, placement, parameters);
    s_lastTimeShowInter = UnscaledNow();
    s_adsManager->ShowRewarded(
        [onReward = std::move(onReward), placement, parameters](bool success) {
            ReportAd(AdKind::Rewarded, success ? AdState::Complete : AdState::Fail, placement,
                     parameters);
            if (onReward) onReward(success);
            s_lastTimeShowInter = UnscaledNow();
        });
}

bool TesselAdsSdk::IsRewardedReady() { return s_adsManager && s_adsManager->IsRewardedReady(); }

// --- interstitial

bool TesselAdsSdk::IsInterstitialOKToShow() {
    if (ElapsedSinceInstall() < RemoteConfig::CONFIG.timeStartToShowInterstitial) return false;
    const float sinceLast = UnscaledNow() - s_lastTimeShowInter;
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
    if (!s_adsManager || isRemoveAds || !IsInterstitialOKToShow() ||
        !s_adsManager->IsInterstitialReady()) {
        if (onClosed) onClosed();
        return false;
    }
    ReportAd(AdKind::Interstitial, AdState::Show, placement, parameters);
    s_lastTimeShowInter = UnscaledNow();
    s_adsManager->ShowInterstitial([onClosed = std::move(onClosed)] {
        if (onClosed) onClosed();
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
    return static_cast<std::int64_t>(atLevel) >= RemoteConfig::CONFIG.minLevelToShowBanner;
}

void TesselAdsSdk::ShowBanner(int /*atMode*/, int atLevel, AdsBannerPosition position) {
    if (TesselConfig::CONFIG.freeAds || !s_adsManager || !IsBannerOKToShow(atLevel)) return;
    s_adsManager->SetBannerPosition(position);
    s_adsManager->ShowBanner();
}

void TesselAdsSdk::HideBanner() {
    if (s_adsManager) s_adsManager->HideBanner();
}

void TesselAdsSdk::SetBannerPosition(AdsBannerPosition position) {
    if (s_adsManager) s_adsManager->SetBannerPosition(position);
}

std::pair<float, float> TesselAdsSdk::GetBannerSize() {
    return s_adsManager ? s_adsManager->GetBannerSize() : std::pair<float, float>{0.f, 0.f};
}

}  // namespace Tessel
