// Lays its children out as a grid: cells of one size, left to right and top to bottom,
// a fixed number a row, and grows its own height to the rows it holds (so a scroll view
// knows how far it can go). Children being destroyed and inactive ones are left out.
// Arranges when it wakes, every frame and when asked. Main thread only.
#pragma once

#include "engine/Component.h"

#include <glm/vec2.hpp>

namespace Engine {

class GridLayout : public Component {
public:
    glm::vec2 cellSize{200.f, 200.f};
    glm::vec2 spacing{20.f, 20.f};
    glm::vec2 padding{20.f, 20.f};  // left and top margin
    int columns = 4;

    void Awake() override { Arrange(); }
    void Update(float) override { Arrange(); }
    void Arrange();
};

}  // namespace Engine
