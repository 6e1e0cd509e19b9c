// The `ads` command and state of the driver.
#include "apps/AdsDriver.h"

#include "engine/Clock.h"
#include "engine/Utf8.h"
#include "engine/World.h"
#include "platform/testads/TestAdNetwork.h"
#include "sdk/TesselAdsSdk.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace Apps {

namespace {

// The world exposes its ad mediation only as an interface. The pointer form of dynamic_cast yields
// null instead of throwing when the host runs another implementation, so callers must test the
// result.
Platform::TestAdNetwork* NetworkOf(Engine::World& world) {
    return dynamic_cast<Platform::TestAdNetwork*>(&world.GetAdMediation());
}

}  // namespace

nlohmann::json AdsDriver::Command(Engine::World& world, std::string_view argument) {
    Platform::TestAdNetwork* network = NetworkOf(world);
    if (!network) return {{"ok", false}, {"error", "ads: this host has no test ad network"}};
    // `skip` is an action, not a mode, so it is handled before the argument is parsed as one.
    if (argument == "skip") {
        // With no ad to end, the answer is still ok; only "skipped" tells the two cases apart.
        const bool ended = network->Skip();
        return {{"ok", true}, {"skipped", ended}};
    }
    if (const auto mode = Platform::ParseTestAdMode(argument)) {
        network->SetMode(*mode);
        return {{"ok", true}, {"mode", Platform::ToString(*mode)}};
    }
    return {{"ok", false},
            {"error", "ads needs reward, close, nofill, displayfail or skip, got " +
                          Engine::Utf8::Quote(argument)}};
}

nlohmann::json AdsDriver::State(Engine::World& world) {
    nlohmann::json ads = nlohmann::json::object();
    Platform::TestAdNetwork* network = NetworkOf(world);
    ads["started"] = Tessel::TesselAdsSdk::GetManager() != nullptr;
    // Without the test network, the keys set in this block are absent rather than null, and only
    // "started" and "recent" are reported.
    if (network) {
        ads["mode"] = Platform::ToString(network->GetSettings().mode);
        ads["interstitialLoaded"] = network->IsLoaded(Engine::AdFormat::Interstitial);
        ads["rewardedLoaded"] = network->IsLoaded(Engine::AdFormat::Rewarded);
        if (const auto& ad = network->GetAdOnScreen()) {
            // The age is reported to two decimals: 1.2345 s becomes 123.45, rounds to 123 and is
            // written as 1.23.
            const double shownFor = world.GetClock().GetRealtimeSinceStartup() - ad->shownAt;
            ads["onScreen"] = {{"format", Engine::ToString(ad->format)},
                               {"placement", ad->placement},
                               {"seconds", std::round(shownFor * 100.0) / 100.0},
                               {"rewardEarned", ad->rewardGiven}};
        } else {
            ads["onScreen"] = nullptr;
        }
        // An empty name means no banner. A name without a position also gives null, and any
        // position other than TopCenter is reported as "bottom".
        const std::string banner = network->GetBannerOnScreen();
        const auto position = network->GetBannerPosition(banner);
        if (banner.empty() || !position)
            ads["banner"] = nullptr;
        else
            ads["banner"] = *position == Engine::BannerPosition::TopCenter ? "top" : "bottom";
    }
    nlohmann::json recent = nlohmann::json::array();
    for (const Tessel::AdShowRecord& r : Tessel::TesselAdsSdk::GetRecentShows()) {
        nlohmann::json entry{{"kind", r.isRewarded ? "rewarded" : "interstitial"},
                             {"placement", r.placement},
                             {"closed", r.closed}};
        // Interstitials have no "rewarded" key. For a rewarded ad it is null while the record
        // holds no outcome, then true or false.
        if (r.isRewarded) entry["rewarded"] = r.rewarded ? nlohmann::json(*r.rewarded) : nullptr;
        recent.push_back(entry);
    }
    ads["recent"] = recent;
    return ads;
}

}  // namespace Apps
