// The current world's clocks, for game code that reads time the way the game's design
// names it (frame time, unscaled clock, time scale). Main thread only.
#pragma once

namespace Engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Game seconds since the world started (scaled).
    static double GetTime();
    // Real seconds since the world started (unscaled).
    static double RealtimeSinceStartup();
    static float GetTimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
};

}  // namespace Engine
