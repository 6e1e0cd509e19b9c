// The world's clocks: game time (scaled by the time scale, which may be 0), unscaled real
// time since start, the frame's scaled and unscaled durations, and the fixed tick length.
// Headless, the driver supplies each frame's duration, so runs repeat exactly.
#pragma once

#include <cstdint>

namespace Engine {

class Clock {
public:
    static constexpr float FIXED_DELTA_TIME = 0.02f;

    // Starts a frame of `unscaledDt` real seconds. Negative durations count as 0.
    void BeginFrame(float unscaledDt);

    float GetDeltaTime() const { return deltaTime; }
    float GetUnscaledDeltaTime() const { return unscaledDeltaTime; }
    double GetTime() const { return time; }
    double GetRealtimeSinceStartup() const { return realtime; }
    float GetTimeScale() const { return timeScale; }
    // Negative scales count as 0; takes effect from the next frame.
    void SetTimeScale(float scale) { timeScale = scale > 0.f ? scale : 0.f; }
    // While the app is in the background or without the focus, game time stands still
    // (whatever the time scale) and real time goes on. Set by the platform's host.
    void SetGameTimeStopped(bool stopped) { gameTimeStopped = stopped; }
    bool IsGameTimeStopped() const { return gameTimeStopped; }
    // While a full-screen ad covers the game, game time stands still too, as on a phone;
    // set by the ad service, apart from the host's own stop.
    void SetGameTimeHeld(bool held) { gameTimeHeld = held; }
    bool IsGameTimeHeld() const { return gameTimeHeld; }
    std::uint64_t GetFrameCount() const { return frameCount; }

    // Number of fixed ticks that fall due in the current frame (game time).
    int TakeFixedTicks();

private:
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double time = 0.0;
    double realtime = 0.0;
    double fixedAccumulator = 0.0;
    float timeScale = 1.f;
    bool gameTimeStopped = false;
    bool gameTimeHeld = false;
    std::uint64_t frameCount = 0;
};

}  // namespace Engine
