// Attribution records that only reach the log.
#include "engine/NullAttribution.h"

#include "engine/Log.h"

namespace Engine {

// Reads only the environment and keeps nothing, so the two Track methods behave the same whether
// or not Start ran.
void NullAttribution::Start(const AttributionConfig& config) {
    Log::Debug("ATTRIBUTION: no attribution back end; start in {} ignored",
               ToString(config.environment));
}

// Only the parameter count is logged, not the parameters themselves.
void NullAttribution::TrackEvent(const AttributionEvent& event) {
    Log::Debug("ATTRIBUTION: no attribution back end; dropped an event with {} callback parameters",
               event.callbackParameters.size());
}

void NullAttribution::TrackAdRevenue(const AttributionAdRevenue& record) {
    Log::Debug("ATTRIBUTION: no attribution back end; dropped ad revenue from '{}'", record.source);
}

}  // namespace Engine
