// The refused tap's shake.
#include "game/TapShake.h"

#include "engine/Clock.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <cmath>
#include <numbers>

namespace Game {

// Plays the shake as a function of the real time since it began: Shake notes the resting place and
// the start, Update sets rest plus offset, and Stop restores the rest exactly.
float TapShake::OffsetAt(float seconds) {
    if (!(seconds > 0.f) || seconds >= SECONDS) return 0.f;
    const float t = seconds / SECONDS;
    // The swing fades linearly: its first crest, at t = 1/12, is about 14 * 11/12 = 12.8 units.
    return AMPLITUDE * (1.f - t) * std::sin(2.f * std::numbers::pi_v<float> * SWINGS * t);
}

void TapShake::Shake() {
    // During a shake the position includes an offset; taking it as the rest would let repeated
    // taps shift the object.
    if (!shaking) rest = GetTransform().GetAnchoredPosition();
    shaking = true;
    startTime = GetWorld().GetClock().GetRealtimeSinceStartup();
}

void TapShake::Update(float) {
    if (!shaking) return;
    const double seconds = GetWorld().GetClock().GetRealtimeSinceStartup() - startTime;
    if (seconds >= SECONDS) {
        Stop();
        return;
    }
    GetTransform().SetAnchoredPosition(rest +
                                       glm::vec2(OffsetAt(static_cast<float>(seconds)), 0.f));
}

void TapShake::Stop() {
    if (!shaking) return;
    shaking = false;
    GetTransform().SetAnchoredPosition(rest);
}

}  // namespace Game
