// One parameter of an analytics event: a name with a text, a 64-bit integer or a 64-bit
// float value, the kinds the analytics services accept.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Engine {

struct AnalyticsParameter {
    using Value = std::variant<std::string, std::int64_t, double>;

    std::string name;
    Value value;

    bool operator==(const AnalyticsParameter&) const = default;
};

}  // namespace Engine
