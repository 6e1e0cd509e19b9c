// Tweens and delayed calls (being written).
#pragma once

namespace Engine {

class World;

class TweenManager {
public:
    explicit TweenManager(World& world) : world(world) {}
    // Frame phase: advances every tween by the frame's game or real duration.
    void Advance(float gameDt, float realDt) { (void)gameDt; (void)realDt; }

private:
    World& world;
};

}  // namespace Engine
