// One step of an upgrade track: its value (lifting seconds, or the sale factor) and the
// price of reaching it from the step before.
#pragma once

#include <cstdint>

namespace Game {

struct UpgradeStepConfig {
    float value = 0.f;
    std::int64_t priceCoin = 0;
};

}  // namespace Game
