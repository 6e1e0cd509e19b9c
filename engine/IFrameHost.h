// A host that runs a world's frames: the headless host with its fixed frame time, or the
// desktop window with real time and rendering. Drivers that play a script of commands
// (apps/ScriptDriver) work through it, so the same script runs with or without a window.
// Main thread only.
#pragma once

namespace Engine {

class World;

class IFrameHost {
public:
    virtual ~IFrameHost() = default;

    virtual World& GetWorld() = 0;
    // Runs `frames` whole frames; a windowed host stops early once it is asked to close.
    virtual void RunFrames(int frames) = 0;
    // Runs whole frames until at least `seconds` of real time have passed (nothing for a
    // value that is not positive); a windowed host stops early once it is asked to close.
    virtual void RunSeconds(double seconds) = 0;
    // True once the game asked to quit (Application::Quit), the process was asked to end
    // (SIGINT, SIGTERM) or, windowed, the window closed.
    virtual bool IsQuitRequested() const = 0;
    // The quit notice and a flushed store, as at the end of a run. Returns whether the store
    // is saved; later calls do nothing and answer the same.
    virtual bool Shutdown() = 0;
};

}  // namespace Engine
