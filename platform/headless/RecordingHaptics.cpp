// The request log of the recording haptics.
#include "platform/headless/RecordingHaptics.h"

namespace Platform {

void RecordingHaptics::Vibrate(const Engine::HapticRequest& request) {
    requests.push_back(request);
}

}  // namespace Platform
