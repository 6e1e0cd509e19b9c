// The splash screen's look, built inside the splash scene: its canvas and what is drawn on
// it while the splash waits `timeLoading` seconds of game time. Main thread only.
#pragma once

namespace Engine {
class World;
}

namespace Game {

class SplashLook {
public:
    // Builds the look into the scene being built.
    static void Build(Engine::World& world, float timeLoading);
};

}  // namespace Game
