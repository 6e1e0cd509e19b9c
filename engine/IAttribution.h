// The attribution service: the narrow interface each platform's attribution library (a
// JSON-lines log on the desktop, the phone's library, a recorder in tests) implements. The
// SDK reaches it through World::GetAttribution(). Main thread only.
#pragma once

#include "engine/AttributionAdRevenue.h"
#include "engine/AttributionConfig.h"
#include "engine/AttributionEvent.h"

#include <string>

namespace Engine {

class IAttribution {
public:
    virtual ~IAttribution() = default;

    // Starts the service; events tracked before it are kept by the service and sent once it
    // runs. A second start is ignored with a warning. Never throws.
    virtual void Start(const AttributionConfig& config) = 0;
    // Hands over one event or ad-revenue record and returns at once. Never throws.
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AttributionAdRevenue& record) = 0;
    // The service's id of this device: stable across runs of this installation. Empty when
    // the service does not know it (yet); ask again later. Never throws.
    virtual std::string GetDeviceId() = 0;
    // Writes out what was handed over so far (the app is pausing or quitting).
    virtual void Flush() = 0;
};

}  // namespace Engine
