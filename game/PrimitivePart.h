// Builds scene objects out of the engine's primitive meshes: coloured parts placed, sized
// and turned relative to their parent, and empty pivots that group them. Used by the code
// that builds the character and the item models, inside a World::BuildScope. Main thread
// only.
#pragma once

#include "engine/GameObject.h"
#include "engine/PrimitiveMesh.h"
#include "engine/Transform.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace Game {

class PrimitivePart {
public:
    PrimitivePart() = delete;

    // A new child of `parent` named `name` with a MeshRenderer drawing `mesh` in `color`
    // (linear RGBA), at `position` relative to the parent, with local `scale` (applied to
    // the mesh's built-in size, see PrimitiveMesh.h) and local rotation `eulerDegrees`.
    static Engine::GameObject& Add(Engine::Transform& parent, std::string name,
                                   Engine::PrimitiveMesh mesh, glm::vec4 color, glm::vec3 position,
                                   glm::vec3 scale, glm::vec3 eulerDegrees = glm::vec3(0.f));

    // A new empty child of `parent` named `name` at `position`, turned by `eulerDegrees`,
    // at scale 1: parts under it move and turn with it without being sheared.
    static Engine::GameObject& Pivot(Engine::Transform& parent, std::string name,
                                     glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.f));
};

}  // namespace Game
