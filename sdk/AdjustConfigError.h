// The error of an attribution start-up without its tokens in the SDK configuration.
#pragma once

#include <stdexcept>

namespace Tessel {

class AdjustConfigError : public std::runtime_error {
public:
    AdjustConfigError() : std::runtime_error("You mush config Adjust in TesselConfig class") {}
};

}  // namespace Tessel
