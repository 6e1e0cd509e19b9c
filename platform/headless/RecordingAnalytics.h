// Analytics for headless runs and tests: keeps every event in order, unchecked, so a test
// can read what the SDK sent. LogEvent from any thread; the readers on the main thread
// while no other thread logs.
#pragma once

#include "engine/IAnalytics.h"

#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class RecordingAnalytics final : public Engine::IAnalytics {
public:
    struct Event {
        std::string name;
        std::vector<Engine::AnalyticsParameter> parameters;
    };

    void LogEvent(std::string name, std::vector<Engine::AnalyticsParameter> parameters) override;
    void Flush() override { ++flushes; }

    const std::vector<Event>& GetEvents() const { return events; }
    // The names of the recorded events, in order.
    std::vector<std::string> GetNames() const;
    int GetFlushCount() const { return flushes; }
    void Clear() { events.clear(); }

private:
    std::mutex mutex;
    std::vector<Event> events;
    int flushes = 0;
};

}  // namespace Platform
