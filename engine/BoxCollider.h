// A box-shaped collision volume in the object's local space. Nothing collides yet: game
// code reads its world-space bounds (the height of the character comes from them).
// Main thread only.
#pragma once

#include "engine/Bounds.h"
#include "engine/Component.h"

#include <glm/vec3.hpp>

namespace Engine {

class BoxCollider final : public Component {
public:
    // Centre of the box in the object's local space.
    glm::vec3 GetCenter() const { return center; }
    void SetCenter(glm::vec3 c) { center = c; }
    // Edge lengths in local space; a negative length counts as its absolute value.
    glm::vec3 GetSize() const { return size; }
    void SetSize(glm::vec3 s) { size = s; }

    // The world-space axis-aligned box around the transformed box: all eight corners go
    // through the object's local-to-world matrix (parents, rotation and scale included),
    // so a rotated box reports the box that encloses it. Never throws.
    Bounds GetBounds() const;

private:
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
};

}  // namespace Engine
