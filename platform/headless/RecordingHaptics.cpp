// The request log of the recording haptics.
#include "platform/headless/RecordingHaptics.h"

namespace Engine {

void RecordingHaptics::Vibrate(const HapticRequest& request) {
    requests.push_back(request);
}

}  // namespace Engine
