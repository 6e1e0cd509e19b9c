// Analytics for headless runs and tests: keeps every event in order, unchecked, so a test
// can read what the SDK sent. Main thread only.
#pragma once

#include "engine/IAnalytics.h"

#include <string>
#include <vector>

namespace Engine {

class RecordingAnalytics final : public IAnalytics {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) override;
    void Flush() override { ++flushes; }

    const std::vector<Event>& GetEvents() const { return events; }
    // The names of the recorded events, in order.
    std::vector<std::string> GetNames() const;
    int GetFlushCount() const { return flushes; }
    void Clear() { events.clear(); }

private:
    std::vector<Event> events;
    int flushes = 0;
};

}  // namespace Engine
