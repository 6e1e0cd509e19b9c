// An attribution service for headless runs and tests: keeps every start, event and
// ad-revenue record in order and answers a device id the test may set. Main thread only.
#pragma once

#include "engine/IAttribution.h"

#include <string>
#include <vector>

namespace Platform {

class RecordingAttribution final : public Engine::IAttribution {
public:
    static constexpr const char* DEFAULT_DEVICE_ID = "00000000-0000-4000-8000-000000000000";

    // Records every start, also a second one (a real service would ignore it).
    void Start(const Engine::AttributionConfig& config) override { starts.push_back(config); }
    void TrackEvent(const Engine::AttributionEvent& event) override { events.push_back(event); }
    void TrackAdRevenue(const Engine::AttributionAdRevenue& record) override {
        adRevenues.push_back(record);
    }
    std::string GetDeviceId() override { return deviceId; }
    void Flush() override { ++flushes; }

    void SetDeviceId(std::string id) { deviceId = std::move(id); }
    const std::vector<Engine::AttributionConfig>& GetStarts() const { return starts; }
    const std::vector<Engine::AttributionEvent>& GetEvents() const { return events; }
    const std::vector<Engine::AttributionAdRevenue>& GetAdRevenues() const { return adRevenues; }
    int GetFlushCount() const { return flushes; }

private:
    std::vector<Engine::AttributionConfig> starts;
    std::vector<Engine::AttributionEvent> events;
    std::vector<Engine::AttributionAdRevenue> adRevenues;
    std::string deviceId = DEFAULT_DEVICE_ID;
    int flushes = 0;
};

}  // namespace Platform
