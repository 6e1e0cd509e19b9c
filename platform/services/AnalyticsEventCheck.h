// The analytics service's published limits on events: an event name of 1 to 40 letters,
// digits and underscores starting with a letter (and not one of the reserved prefixes),
// at most 25 parameters, parameter names under the same rule, text values of at most 100
// characters. Check answers the event as the service keeps it and what it changed.
#pragma once

#include "engine/AnalyticsParameter.h"

#include <string>
#include <vector>

namespace Platform {

class AnalyticsEventCheck {
public:
    static constexpr std::size_t MAX_NAME_LENGTH = 40;
    static constexpr std::size_t MAX_PARAMETERS = 25;
    static constexpr std::size_t MAX_TEXT_LENGTH = 100;

    struct Result {
        // False: the service drops the whole event.
        bool kept = true;
        // The parameters as kept: bad names left out, past the 25th left out, long texts cut.
        std::vector<Engine::AnalyticsParameter> parameters;
        // One phrase per change, for the warning.
        std::vector<std::string> problems;
    };

    static Result Check(const std::string& name,
                        std::vector<Engine::AnalyticsParameter> parameters);
    // Whether `name` is a valid event or parameter name.
    static bool IsValidName(const std::string& name);
};

}  // namespace Platform
