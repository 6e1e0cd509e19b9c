// What a mediation service tells about one ad in its callbacks.
#pragma once

#include <string>

namespace Engine {

struct AdInfo {
    std::string adUnitIdentifier;
    // The service's name of the format ("INTER", "REWARDED", "BANNER", "MREC").
    std::string format;
    std::string networkName;
    // The placement the show was asked with; empty when none.
    std::string placement;
    // US dollars paid for this impression; only meaningful in a revenue-paid callback.
    double revenue = 0.0;
};

}  // namespace Engine
