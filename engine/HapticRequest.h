// One vibration a game asks the haptics back end for.
#pragma once

#include "engine/HapticKind.h"

namespace Engine {

struct HapticRequest {
    HapticKind kind = HapticKind::None;
    // 0 (faintest) to 1 (strongest).
    float strength = 1.f;
    // How long to vibrate; 0 leaves it to the kind's own pattern.
    float seconds = 0.f;

    friend bool operator==(const HapticRequest&, const HapticRequest&) = default;
};

}  // namespace Engine
