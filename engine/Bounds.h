// An axis-aligned box in world space: what a collider reports as the space an object
// takes up (the game reads a character's height from it).
#pragma once

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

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

    // The world box around a local box from `localMin` to `localMax` placed by `toWorld`:
    // all eight corners go through the matrix, so a rotated box gives the box enclosing it.
    static Bounds OfBox(const glm::mat4& toWorld, glm::vec3 localMin, glm::vec3 localMax) {
        glm::vec3 lo{0.f}, hi{0.f};
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{corner & 1 ? localMax.x : localMin.x,
                                  corner & 2 ? localMax.y : localMin.y,
                                  corner & 4 ? localMax.z : localMin.z};
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.f));
            lo = corner == 0 ? world : glm::min(lo, world);
            hi = corner == 0 ? world : glm::max(hi, world);
        }
        return FromMinMax(lo, hi);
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
    void Encapsulate(glm::vec3 point) {
        *this = FromMinMax(glm::min(GetMin(), point), glm::max(GetMax(), point));
    }
};

}  // namespace Engine
