// Rumbles through SDL's haptic interface, with the engine's dropping haptics standing in
// when no device can rumble.
#include "platform/desktop/SdlHaptics.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Phone presets are taps, not buzzes: tens of milliseconds, the heavier the stronger.
std::optional<SdlHaptics::Rumble> KindRumble(Engine::HapticKind kind) {
    switch (kind) {
        case Engine::HapticKind::None:
            return std::nullopt;
        case Engine::HapticKind::Selection:
            return SdlHaptics::Rumble{0.25f, 15};
        case Engine::HapticKind::Success:
            return SdlHaptics::Rumble{0.5f, 60};
        case Engine::HapticKind::Warning:
            return SdlHaptics::Rumble{0.7f, 80};
        case Engine::HapticKind::Failure:
            return SdlHaptics::Rumble{0.9f, 120};
        case Engine::HapticKind::LightImpact:
            return SdlHaptics::Rumble{0.3f, 20};
        case Engine::HapticKind::MediumImpact:
            return SdlHaptics::Rumble{0.55f, 35};
        case Engine::HapticKind::HeavyImpact:
            return SdlHaptics::Rumble{0.9f, 50};
        case Engine::HapticKind::RigidImpact:
            return SdlHaptics::Rumble{0.8f, 20};
        case Engine::HapticKind::SoftImpact:
            return SdlHaptics::Rumble{0.4f, 45};
    }
    // A value outside the listed kinds, such as a number cast to the enum, falls out of the switch
    // and rumbles nothing.
    return std::nullopt;
}

}  // namespace

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Engine::Log::Info("HAPTICS: no haptic device ({}); vibration requests are dropped",
                          SDL_GetError());
        return;
    }
    // Set only once the subsystem has started, so that the destructor's quit matches a counted
    // start and never takes away one the host made.
    hapticStarted = true;
    const int devices = SDL_NumHaptics();
    // The first device that passes wins and ends the loop. SDL_NumHaptics answers a negative
    // number on failure, which makes the loop run no times and is logged as 0 found.
    for (int index = 0; index < devices && !haptic; ++index) {
        SDL_Haptic* device = SDL_HapticOpen(index);
        if (!device) continue;
        // Rumble must be initialised on a device before SDL_HapticRumblePlay can use it, so a
        // device that fails here is closed and the next one tried.
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            haptic = device;
            const char* name = SDL_HapticName(index);
            Engine::Log::Info("HAPTICS: rumbling on '{}'", name ? name : "unnamed device");
        } else {
            SDL_HapticClose(device);
        }
    }
    if (!haptic)
        Engine::Log::Info(
            "HAPTICS: no haptic device that can rumble ({} found); vibration requests are dropped",
            devices > 0 ? devices : 0);
}

SdlHaptics::~SdlHaptics() {
    // The device goes first, while the subsystem it belongs to is still running.
    if (haptic) SDL_HapticClose(haptic);
    if (hapticStarted) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Vibrate(const Engine::HapticRequest& request) {
    if (!haptic) {
        dropped.Vibrate(request);
        return;
    }
    const std::optional<Rumble> rumble = RumbleFor(request);
    if (!rumble) return;
    // The flag is tested after the play call, so each request still tries the device and only the
    // logging stops after the first failure.
    if (SDL_HapticRumblePlay(haptic, rumble->strength, rumble->milliseconds) != 0 &&
        !reportedFailure) {
        reportedFailure = true;
        Engine::Log::Warning(
            "HAPTICS: the haptic device did not rumble ({}); check that it is still connected; "
            "further failures are not logged",
            SDL_GetError());
    }
}

std::optional<SdlHaptics::Rumble> SdlHaptics::RumbleFor(const Engine::HapticRequest& request) {
    std::optional<Rumble> rumble = KindRumble(request.kind);
    if (!rumble) return std::nullopt;
    // Scales the kind's own strength: HeavyImpact at 0.9 with a request strength of 0.5 rumbles at
    // 0.45, and a request strength of 3 counts as 1.
    const float scale = request.strength > 0.f ? std::min(request.strength, 1.f) : 0.f;  // NaN: 0
    rumble->strength *= scale;
    if (!(rumble->strength > 0.f)) return std::nullopt;
    if (request.seconds > 0.f) {
        // Capped as a double before the cast, since a huge or infinite length would not fit the
        // integer. 5 seconds become 2000 ms; 0.0002 seconds round to 0 and are raised to 1 ms. A
        // length that is NaN fails the test above and keeps the kind's own.
        const double milliseconds = std::min(static_cast<double>(request.seconds) * 1000.0,
                                             static_cast<double>(MAX_MILLISECONDS));
        rumble->milliseconds = static_cast<std::uint32_t>(std::max(1.0, std::round(milliseconds)));
    }
    return rumble;
}

}  // namespace Platform
