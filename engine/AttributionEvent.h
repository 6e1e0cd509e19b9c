// One attribution event: the service's event token, parameters passed back to the game's
// own callback and to ad partners, and an optional revenue (purchases).
#pragma once

#include "engine/AttributionParameter.h"
#include "engine/AttributionRevenue.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct AttributionEvent {
    std::string token;
    std::vector<AttributionParameter> callbackParameters;
    std::vector<AttributionParameter> partnerParameters;
    std::optional<AttributionRevenue> revenue;

    bool operator==(const AttributionEvent&) const = default;
};

}  // namespace Engine
