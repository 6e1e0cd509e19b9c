// A sink of the analytics fan-out: TesselLogger hands every event to each of its sinks in
// turn (the attribution service's AdjustLogger, the game server's logger). Main thread only.
#pragma once

#include "sdk/KeyValue.h"

#include <string>

namespace Tessel {

class ILogger {
public:
    virtual ~ILogger() = default;

    // A named event with a key/value list.
    virtual void Log(const std::string& eventName, const KeyValueList& parameters) = 0;
    // Revenue of one paid ad impression, from the mediation `source`.
    virtual void LogAdRevenue(const std::string& source, double revenue,
                              const std::string& currencyCode,
                              const KeyValueList& otherParameters) = 0;
    // One in-app purchase; `receipt` is the store's proof of purchase.
    virtual void LogIAP(const std::string& productId, double revenue,
                        const std::string& currencyCode, const std::string& receipt,
                        const KeyValueList& otherParameters) = 0;
};

}  // namespace Tessel
