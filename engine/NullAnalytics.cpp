// Analytics events that only reach the log.
#include "engine/NullAnalytics.h"

#include "engine/Log.h"

namespace Engine {

void NullAnalytics::LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) {
    Log::Debug("ANALYTICS: no analytics back end; dropped '{}' with {} parameters", name,
               parameters.size());
}

}  // namespace Engine
