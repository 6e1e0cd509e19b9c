// Frame clock arithmetic. Times accumulate in double so long sessions stay exact enough.
#include "engine/Clock.h"

namespace Engine {

void Clock::BeginFrame(float unscaledDt) {
    if (!(unscaledDt > 0.f)) unscaledDt = 0.f;  // also catches NaN
    ++frameCount;
    unscaledDeltaTime = unscaledDt;
    deltaTime = gameTimeStopped || gameTimeHeld ? 0.f : unscaledDt * timeScale;
    time += deltaTime;
    realtime += unscaledDt;
    fixedAccumulator += deltaTime;
}

int Clock::TakeFixedTicks() {
    // A small tolerance keeps 50 frames of 0.02 s at exactly 50 ticks despite rounding.
    constexpr double epsilon = 1e-9;
    int ticks = 0;
    while (fixedAccumulator + epsilon >= FIXED_DELTA_TIME) {
        fixedAccumulator -= FIXED_DELTA_TIME;
        ++ticks;
    }
    return ticks;
}

}  // namespace Engine
