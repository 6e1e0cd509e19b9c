// Forwards to the current world's clock.
#include "engine/Time.h"

#include "engine/Clock.h"
#include "engine/World.h"

namespace Engine {

// Static accessors that look up the current world on every call, so they follow a change of world
// and hold no state of their own.
float Time::DeltaTime() {
    return World::Current().GetClock().GetDeltaTime();
}
float Time::UnscaledDeltaTime() {
    return World::Current().GetClock().GetUnscaledDeltaTime();
}
double Time::GetTime() {
    return World::Current().GetClock().GetTime();
}
double Time::RealtimeSinceStartup() {
    return World::Current().GetClock().GetRealtimeSinceStartup();
}
float Time::GetTimeScale() {
    return World::Current().GetClock().GetTimeScale();
}
void Time::SetTimeScale(float scale) {
    World::Current().GetClock().SetTimeScale(scale);
}
float Time::FixedDeltaTime() {
    // A compile-time constant of the clock, so this one needs no current world.
    return Clock::FIXED_DELTA_TIME;
}

}  // namespace Engine
