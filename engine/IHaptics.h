// Where vibrations go: the narrow interface each platform's haptics (SDL's haptic or rumble
// on the desktop, the vibrator on a phone, a recorder in tests) implements. Game code
// reaches it through World::GetHaptics(). Main thread only.
#pragma once

#include "engine/HapticRequest.h"

namespace Engine {

class IHaptics {
public:
    virtual ~IHaptics() = default;

    // Whether this device can vibrate at all. Requests on a device that cannot are dropped.
    virtual bool IsSupported() const = 0;
    // Asks for one vibration now and returns at once; it plays out on its own. A strength
    // outside 0..1 or a negative duration is the back end's to clamp. Never throws.
    virtual void Vibrate(const HapticRequest& request) = 0;
};

}  // namespace Engine
