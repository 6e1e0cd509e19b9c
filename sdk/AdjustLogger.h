// The attribution service's sink of the analytics fan-out: events whose name has an
// attribution token in eventToTokens become attribution events, with the key/value pairs as
// callback parameters. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "sdk/ILogger.h"

#include <map>
#include <string>

namespace Tessel {

class AdjustLogger final : public Engine::Component, public ILogger {
public:
    static inline Engine::Handle<AdjustLogger> Instance;
    // The eventToTokens key whose token purchases are sent with.
    static constexpr const char* IN_APP_PURCHASE = "in_app_purchase";

    // Event name -> attribution event token; scene data.
    std::map<std::string, std::string> eventToTokens;

    void Awake() override { Instance = this; }

    // Nothing without a token for `eventName`; else one attribution event with the pairs of
    // `parameters` as callback parameters when the list has an even, non-zero length (an
    // odd-length list adds none). A pair with an absent key or value is left out.
    void Log(const std::string& eventName, const KeyValueList& parameters) override;
    // An ad-revenue record for `source` (not gated by the map), pairs as above.
    void LogAdRevenue(const std::string& source, double revenue, const std::string& currencyCode,
                      const KeyValueList& otherParameters) override;
    // Nothing without an IN_APP_PURCHASE token; else an event with "product_id", the pairs
    // and the revenue. The receipt is not sent.
    void LogIAP(const std::string& productId, double revenue, const std::string& currencyCode,
                const std::string& receipt, const KeyValueList& otherParameters) override;
};

}  // namespace Tessel
