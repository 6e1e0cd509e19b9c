// The SDK configuration written back as a "tessel-service" text: one key=value line per
// field, every field, in its declared spelling. The SDK only reads that text; a fuzz
// target checks that what it read reads again as the same from this form.
#pragma once

#include "sdk/TesselConfig.h"

#include <fmt/format.h>

#include <string>

namespace Fuzz {

class TesselConfigWriter {
public:
    static std::string ToText(const Tessel::TesselConfig& config) {
        std::string text = fmt::format("tesselAppId={}\nfreeAds={}\n", config.tesselAppId,
                                       config.freeAds ? "true" : "false");
        const std::pair<const char*, const std::string*> fields[] = {
            {"admobAppId", &config.admobAppId},
            {"admobBanner", &config.admobBanner},
            {"admobInterstitial", &config.admobInterstitial},
            {"admobRewarded", &config.admobRewarded},
            {"maxSdkKey", &config.maxSdkKey},
            {"maxBannerBottom", &config.maxBannerBottom},
            {"maxBannerTop", &config.maxBannerTop},
            {"maxInterstitial", &config.maxInterstitial},
            {"maxRewarded", &config.maxRewarded},
            {"adjustAppToken", &config.adjustAppToken},
            {"adjustEventShowInterstitial", &config.adjustEventShowInterstitial},
            {"adjustEventShowRewarded", &config.adjustEventShowRewarded},
            {"adjustEventCompleteRewarded", &config.adjustEventCompleteRewarded},
            {"adjustEventTokenIAP", &config.adjustEventTokenIAP},
        };
        for (const auto& [key, value] : fields) text += fmt::format("{}={}\n", key, *value);
        return text;
    }
};

}  // namespace Fuzz
