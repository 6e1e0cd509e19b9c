// Haptic requests that only reach the log.
#include "engine/NullHaptics.h"

#include "engine/Log.h"

namespace Engine {

void NullHaptics::Vibrate(const HapticRequest& request) {
    Log::Debug("HAPTICS: no haptics back end; dropped {} at strength {} for {} s",
               ToString(request.kind), request.strength, request.seconds);
}

}  // namespace Engine
