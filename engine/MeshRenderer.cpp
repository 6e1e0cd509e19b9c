// The draw placement of a mesh renderer.
#include "engine/MeshRenderer.h"

#include "engine/Transform.h"

namespace Engine {

glm::mat4 MeshRenderer::GetWorldMatrix() const {
    return GetTransform().GetLocalToWorldMatrix();
}

}  // namespace Engine
