// Draws the world at the end of a frame (windowed builds only).
#pragma once

namespace Engine {

class World;

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(World& world) = 0;
};

}  // namespace Engine
