// A small scene that shows the engine layer at work until the game's own scene replaces
// it: a button counting taps (kept in the preference store), a label that pulses, a
// spinning cube and a routine-driven clock. The headless driver plays it.
#pragma once

#include "apps/ScriptDriver.h"

namespace Engine {
class World;
}

namespace Apps {

class DemoWorld {
public:
    static constexpr const char* SCENE_NAME = "Demo";
    static constexpr const char* TAPS_KEY = "demo_taps";

    // Registers the demo scene in `world` and loads it.
    explicit DemoWorld(Engine::World& world);

    // The driver's hooks: `state` answers {"taps", "clock", "text", "cubeAngle"}; taps go
    // through the UI by object name ("btnTap").
    ScriptDriver::Hooks GetHooks();

private:
    Engine::World& world;
};

}  // namespace Apps
