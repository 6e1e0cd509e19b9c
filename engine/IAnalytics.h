// Where analytics events go: the narrow interface each platform's analytics service (a
// JSON-lines log on the desktop, the phone's analytics library, a recorder in tests)
// implements. The SDK reaches it through World::GetAnalytics(). Main thread only.
#pragma once

#include "engine/AnalyticsParameter.h"

#include <string>
#include <vector>

namespace Engine {

class IAnalytics {
public:
    // The predefined event a sign-in is logged as.
    static constexpr const char* EVENT_LOGIN = "login";

    virtual ~IAnalytics() = default;

    // Hands one event with its parameters to the service and returns at once; the service
    // checks names and sizes against its own limits and stores or sends it later, off the
    // main thread. Never throws.
    virtual void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) = 0;
    // Writes out what was handed over so far before returning (the app is pausing or
    // quitting). Never throws.
    virtual void Flush() = 0;
};

}  // namespace Engine
