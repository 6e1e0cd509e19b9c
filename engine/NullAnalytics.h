// The analytics of a world given none: every event is written to the log at debug level
// and dropped. Main thread only.
#pragma once

#include "engine/IAnalytics.h"

namespace Engine {

class NullAnalytics final : public IAnalytics {
public:
    void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) override;
    void Flush() override {}
};

}  // namespace Engine
