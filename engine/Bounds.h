// An axis-aligned box in world space: what a collider reports as the space an object
// takes up (the game reads a character's height from it).
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace Engine {

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};  // half the size along each axis, never negative

    // The smallest box holding both corners, in whatever order they are given.
    static Bounds FromMinMax(glm::vec3 a, glm::vec3 b) {
        glm::vec3 lo = glm::min(a, b);
        glm::vec3 hi = glm::max(a, b);
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }

    glm::vec3 GetSize() const { return extents * 2.f; }
    glm::vec3 GetMin() const { return center - extents; }
    glm::vec3 GetMax() const { return center + extents; }

    // True when `point` is inside or on the surface.
    bool Contains(glm::vec3 point) const {
        glm::vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Grows the box just enough to hold `point`.
    void Encapsulate(glm::vec3 point) { *this = FromMinMax(glm::min(GetMin(), point), glm::max(GetMax(), point)); }
};

}  // namespace Engine
