// Starts the attribution service and sends its fixed ad and purchase events with the
// tokens of TesselConfig::CONFIG. Main thread only.
#pragma once

#include <string>

namespace Tessel {

class AdjustManager {
public:
    // Logs "InitAdjust", then starts the service with adjustAppToken in production with its
    // own log output suppressed. Throws AdjustConfigError (and starts nothing) when the app
    // token or any of the three ad event tokens is empty; the purchase token is optional.
    static void Init();
    // One event without parameters, with adjustEventShowInterstitial, adjustEventShowRewarded
    // and adjustEventCompleteRewarded respectively.
    static void ShowInterstitial();
    static void ShowRewarded();
    static void CompleteRewarded();
    // An event with adjustEventTokenIAP and the revenue.
    static void LogIAPRevenue(double localizedPrice, const std::string& isoCurrencyCode);
};

}  // namespace Tessel
