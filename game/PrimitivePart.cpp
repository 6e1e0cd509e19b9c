// Placing primitive parts and pivots.
#include "game/PrimitivePart.h"

#include "engine/MeshRenderer.h"
#include "engine/World.h"

#include <utility>

namespace Game {

// Parts and pivots share one path: a pivot is a new child object in the parent's own world with
// its local position and rotation set, and a part is a pivot that also gets a scale and a
// MeshRenderer.
Engine::GameObject& PrimitivePart::Add(Engine::Transform& parent, std::string name,
                                       Engine::PrimitiveMesh mesh, glm::vec4 color,
                                       glm::vec3 position, glm::vec3 scale,
                                       glm::vec3 eulerDegrees) {
    Engine::GameObject& part = Pivot(parent, std::move(name), position, eulerDegrees);
    // Children hung under a part would inherit this scale, so things that must keep their
    // proportions belong under a pivot.
    part.GetTransform().SetLocalScale(scale);
    part.AddComponent<Engine::MeshRenderer>(mesh, color);
    return part;
}

Engine::GameObject& PrimitivePart::Pivot(Engine::Transform& parent, std::string name,
                                         glm::vec3 position, glm::vec3 eulerDegrees) {
    Engine::World& world = parent.GetGameObject().GetWorld();
    Engine::GameObject& pivot = world.CreateObject(std::move(name), &parent);
    Engine::Transform& transform = pivot.GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalEulerAngles(eulerDegrees);
    return pivot;
}

}  // namespace Game
