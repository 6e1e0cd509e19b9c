// UI input (being written).
#pragma once

#include <glm/vec2.hpp>

namespace Engine {

class World;

class UISystem {
public:
    UISystem(World& world, glm::vec2 screenSize) : world(world), screenSize(screenSize) {}
    glm::vec2 GetScreenSize() const { return screenSize; }
    void SetScreenSize(glm::vec2 size) { screenSize = size; }
    // Frame phase: a tap at `screenPosition` (pixels, origin bottom left).
    void DeliverTap(glm::vec2 screenPosition) { (void)screenPosition; }

private:
    World& world;
    glm::vec2 screenSize;
};

}  // namespace Engine
