// The attribution service of a world given none: records are written to the log at debug
// level and dropped; it knows no device id. Main thread only.
#pragma once

#include "engine/IAttribution.h"

namespace Engine {

class NullAttribution final : public IAttribution {
public:
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AttributionAdRevenue& record) override;
    std::string GetDeviceId() override { return {}; }
    void Flush() override {}
};

}  // namespace Engine
