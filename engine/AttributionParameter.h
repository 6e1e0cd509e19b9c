// A callback or partner parameter of an attribution record: a key and its text.
#pragma once

#include <string>

namespace Engine {

struct AttributionParameter {
    std::string key;
    std::string value;

    bool operator==(const AttributionParameter&) const = default;
};

}  // namespace Engine
