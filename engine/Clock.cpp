// Frame clock arithmetic. Times accumulate in double so long sessions stay exact enough.
#include "engine/Clock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Engine {

void Clock::BeginFrame(float unscaledDt) {
    if (!(unscaledDt > 0.f) || !std::isfinite(unscaledDt)) unscaledDt = 0.f;  // also NaN
    ++frameCount;
    unscaledDeltaTime = unscaledDt;
    // Held finite: a huge real frame at a large scale would otherwise make game time inf.
    deltaTime = gameTimeStopped || gameTimeHeld ? 0.f : std::min(unscaledDt * timeScale, FLT_MAX);
    time += deltaTime;
    realtime += unscaledDt;
    fixedAccumulator += deltaTime;
}

void Clock::SetTimeScale(float scale) {
    timeScale = scale > 0.f ? std::min(scale, MAX_TIME_SCALE) : 0.f;
}

int Clock::TakeFixedTicks() {
    // A small tolerance keeps 50 frames of 0.02 s at exactly 50 ticks despite rounding.
    constexpr double epsilon = 1e-9;
    int ticks = 0;
    while (fixedAccumulator + epsilon >= FIXED_DELTA_TIME) {
        if (ticks == MAX_FIXED_TICKS_PER_FRAME) {
            fixedAccumulator = 0.0;
            break;
        }
        fixedAccumulator -= FIXED_DELTA_TIME;
        ++ticks;
    }
    return ticks;
}

}  // namespace Engine
