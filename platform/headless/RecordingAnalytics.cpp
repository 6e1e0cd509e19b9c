// The event log of the recording analytics.
#include "platform/headless/RecordingAnalytics.h"

namespace Platform {

// Appends under the mutex, so events from several threads land in the order they took the lock.
void RecordingAnalytics::LogEvent(std::string name,
                                  std::vector<Engine::AnalyticsParameter> parameters) {
    std::lock_guard lock(mutex);
    events.push_back({std::move(name), std::move(parameters)});
}

// Reads without the mutex, so logging must have stopped; the returned copies stay valid after
// Clear.
std::vector<std::string> RecordingAnalytics::GetNames() const {
    std::vector<std::string> names;
    names.reserve(events.size());
    for (const Event& e : events) names.push_back(e.name);
    return names;
}

}  // namespace Platform
