// An axis-aligned rectangle in canvas or screen units (origin bottom left, y up).
#pragma once

#include <glm/vec2.hpp>

namespace Engine {

struct Rect {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};

    glm::vec2 GetSize() const { return max - min; }
    glm::vec2 GetCenter() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

}  // namespace Engine
