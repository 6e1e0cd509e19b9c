// The revenue carried by an attribution event or ad-revenue record: an amount in a currency
// (ISO 4217 code, e.g. "USD").
#pragma once

#include <string>

namespace Engine {

struct AttributionRevenue {
    double amount = 0.0;
    std::string currency;

    bool operator==(const AttributionRevenue&) const = default;
};

}  // namespace Engine
