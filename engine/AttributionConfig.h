// How the attribution service is started: the app's token, the environment its events
// count in, and whether the service's own log output is suppressed.
#pragma once

#include <string>

namespace Engine {

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    bool suppressLog = true;

    bool operator==(const AttributionConfig&) const = default;
};

const char* ToString(AttributionEnvironment environment);

}  // namespace Engine
