// The SDK's static configuration: ad-unit ids, service keys, attribution tokens, the app's
// id at the game server and the free-ads switch. It starts with built-in defaults and is
// filled from the text resource "tessel-service" when the runtime starts, before the first
// scene loads. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Tessel {

class TesselConfig {
public:
    // The resource read by RuntimeInit.
    static constexpr const char* RESOURCE_PATH = "tessel-service";

    // The shared configuration every reader uses; the defaults until RuntimeInit replaces
    // it, and the defaults again after the reset of process-wide state between tests.
    static TesselConfig CONFIG;

    // Reads "tessel-service" from the current world's resources into CONFIG. The resource
    // holds one `key=value` per line (line feeds separate lines; a carriage return at a
    // line's end is trimmed away with the other white space around key and value). Keys
    // name fields, in any letter case; keys that name no field are kept but change
    // nothing, and a field named again by a key in another letter case keeps the first
    // line's value (with a warning). A line without exactly one "=" is skipped. A key
    // that came before, or a value that does not suit its field (tesselAppId: a decimal
    // integer; freeAds: "true" or "false" in any letter case), ends the reading at that
    // line: CONFIG keeps what the lines before it gave. A missing or empty resource leaves CONFIG
    // as it is, silently. Never throws on any text: each problem is logged once, as a warning that
    // names the line and never shows a value (values may be keys). Without a running world it logs
    // an error and changes nothing.
    static void RuntimeInit();

    bool operator==(const TesselConfig&) const = default;

    std::int32_t tesselAppId = -1;
    bool freeAds = false;
    std::string admobAppId;
    // The ad network's public test unit ids.
    std::string admobBanner = "ca-app-pub-3940256099942544/6300978111";
    std::string admobInterstitial = "ca-app-pub-3940256099942544/1033173712";
    std::string admobRewarded = "ca-app-pub-3940256099942544/5224354917";
    // Defaults to the build setting LIFT_MAX_SDK_KEY (empty when the build gives none).
    std::string maxSdkKey = DefaultMaxSdkKey();
    std::string maxBannerBottom;
    std::string maxBannerTop;
    std::string maxInterstitial;
    std::string maxRewarded;
    std::string adjustAppToken;
    std::string adjustEventShowInterstitial;
    std::string adjustEventShowRewarded;
    std::string adjustEventCompleteRewarded;
    std::string adjustEventTokenIAP;

private:
    static std::string DefaultMaxSdkKey();
};

}  // namespace Tessel
