// One ad-revenue record for the attribution service: the mediation source that paid (e.g.
// "applovin_max_sdk"), the revenue and its callback parameters.
#pragma once

#include "engine/AttributionParameter.h"
#include "engine/AttributionRevenue.h"

#include <string>
#include <vector>

namespace Engine {

struct AttributionAdRevenue {
    std::string source;
    AttributionRevenue revenue;
    std::vector<AttributionParameter> callbackParameters;

    bool operator==(const AttributionAdRevenue&) const = default;
};

}  // namespace Engine
