// The attribution start-up and its fixed events.
#include "sdk/AdjustManager.h"

#include "engine/IAttribution.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "sdk/AdjustConfigError.h"
#include "sdk/TesselConfig.h"

namespace Tessel {
namespace {

// Sends an event that carries only a token; its other fields keep their defaults. The world and
// its attribution service are looked up on each call, so no reference to them is kept here.
void Track(const std::string& token) {
    Engine::World::Current().GetAttribution().TrackEvent({.token = token});
}

}  // namespace

void AdjustManager::Init() {
    Engine::Log::Info("InitAdjust");
    const TesselConfig& c = TesselConfig::CONFIG;
    // All of these are tested before Start, so an incomplete configuration stops here and not at
    // the first ad event. The exception does not say which token is empty.
    if (c.adjustAppToken.empty() || c.adjustEventShowInterstitial.empty() ||
        c.adjustEventShowRewarded.empty() || c.adjustEventCompleteRewarded.empty())
        throw AdjustConfigError();
    Engine::World::Current().GetAttribution().Start(
        {.appToken = c.adjustAppToken,
         .environment = Engine::AttributionEnvironment::Production,
         .suppressLog = true});
}

void AdjustManager::ShowInterstitial() {
    Track(TesselConfig::CONFIG.adjustEventShowInterstitial);
}

void AdjustManager::ShowRewarded() {
    Track(TesselConfig::CONFIG.adjustEventShowRewarded);
}

void AdjustManager::CompleteRewarded() {
    Track(TesselConfig::CONFIG.adjustEventCompleteRewarded);
}

// The price is passed on unconverted, so it must be an amount in the currency that the code names.
void AdjustManager::LogIAPRevenue(double localizedPrice, const std::string& isoCurrencyCode) {
    Engine::World::Current().GetAttribution().TrackEvent(
        {.token = TesselConfig::CONFIG.adjustEventTokenIAP,
         .revenue = Engine::AttributionRevenue{localizedPrice, isoCurrencyCode}});
}

}  // namespace Tessel
