// Haptics for headless runs and tests: keeps every request in order so a test can read what
// the game asked for. It reports itself supported unless told otherwise. Main thread only.
#pragma once

#include "engine/IHaptics.h"

#include <vector>

namespace Platform {

class RecordingHaptics final : public Engine::IHaptics {
public:
    bool IsSupported() const override { return supported; }
    void SetSupported(bool on) { supported = on; }

    // Records the request as given, also while unsupported (a real device would drop it;
    // tests check what was asked).
    void Vibrate(const Engine::HapticRequest& request) override;

    const std::vector<Engine::HapticRequest>& GetRequests() const { return requests; }
    void Clear() { requests.clear(); }

private:
    std::vector<Engine::HapticRequest> requests;
    bool supported = true;
};

}  // namespace Platform
