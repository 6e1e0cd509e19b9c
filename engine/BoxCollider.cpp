// World bounds of a box collider.
#include "engine/BoxCollider.h"

#include "engine/Transform.h"

#include <glm/mat4x4.hpp>

namespace Engine {

Bounds BoxCollider::GetBounds() const {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    return Bounds::OfBox(GetTransform().GetLocalToWorldMatrix(), center - half, center + half);
}

}  // namespace Engine
