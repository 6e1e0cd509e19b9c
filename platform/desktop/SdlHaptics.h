// The desktop's haptics: short rumbles on the first haptic device SDL finds (a game pad
// or a joystick with a motor). Without one it logs that once at info level and drops
// every request with a debug line. Main thread only.
//
//     options.haptics = std::make_unique<SdlHaptics>();
#pragma once

#include "engine/IHaptics.h"
#include "engine/NullHaptics.h"

#include <cstdint>
#include <optional>

struct _SDL_Haptic;

namespace Platform {

class SdlHaptics final : public Engine::IHaptics {
public:
    // What one request makes the motor do.
    struct Rumble {
        float strength;  // 0 to 1
        std::uint32_t milliseconds;

        friend bool operator==(const Rumble&, const Rumble&) = default;
    };

    // Longest rumble played, whatever a request asks for.
    static constexpr std::uint32_t MAX_MILLISECONDS = 2000;

    // Starts SDL's haptics (SDL_INIT_HAPTIC, counted, so a host may start it too) and
    // opens the first device that can rumble. Never throws.
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // Whether a device that can rumble is open.
    bool IsSupported() const override { return haptic != nullptr; }
    // Plays RumbleFor(request) on the device and returns at once; nothing for a request
    // that makes no rumble. A failing device is logged once, then dropped quietly.
    void Vibrate(const Engine::HapticRequest& request) override;

    // The rumble for a request: the kind's own strength scaled by the request's strength
    // (clamped to 0..1), for the request's seconds when above 0, else the kind's own
    // length, at most MAX_MILLISECONDS. None for HapticKind::None (the phone presets play
    // nothing for it) and for a strength of 0.
    static std::optional<Rumble> RumbleFor(const Engine::HapticRequest& request);

private:
    _SDL_Haptic* haptic = nullptr;
    bool hapticStarted = false;
    bool reportedFailure = false;
    Engine::NullHaptics dropped;
};

}  // namespace Platform
