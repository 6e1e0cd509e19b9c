// The haptics of a world given none: every request is written to the log at debug level
// and dropped. Main thread only.
#pragma once

#include "engine/IHaptics.h"

namespace Engine {

class NullHaptics final : public IHaptics {
public:
    // Always false: nothing here can vibrate.
    bool IsSupported() const override { return false; }
    void Vibrate(const HapticRequest& request) override;
};

}  // namespace Engine
