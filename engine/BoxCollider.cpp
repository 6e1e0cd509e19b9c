// World bounds of a box collider.
#include "engine/BoxCollider.h"

#include "engine/Transform.h"

#include <glm/mat4x4.hpp>

namespace Engine {

Bounds BoxCollider::GetBounds() const {
    const glm::mat4 toWorld = GetTransform().GetLocalToWorldMatrix();
    const glm::vec3 half = glm::abs(size) * 0.5f;
    Bounds bounds;
    for (int corner = 0; corner < 8; ++corner) {
        glm::vec3 local = center + glm::vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                             corner & 4 ? half.z : -half.z);
        glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.f));
        if (corner == 0)
            bounds = Bounds{world, glm::vec3(0.f)};
        else
            bounds.Encapsulate(world);
    }
    return bounds;
}

}  // namespace Engine
