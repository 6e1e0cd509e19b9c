// Measuring held items and placing them clear of the face.
#include "game/HeldItemFit.h"

#include "engine/MeshRenderer.h"
#include "engine/PrimitiveMesh.h"
#include "engine/Transform.h"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <optional>

namespace Game {
namespace {

// Turns a model's drawn meshes into one box, and that box into a holder scale and hand offsets.
// Gather walks the model and its children into Measure's box; Fit fills the Placement that
// OffsetAt blends.
void Gather(const Engine::GameObject& object, const glm::mat4& toModel,
            std::optional<Engine::Bounds>& box) {
    if (const auto* renderer = object.GetComponent<Engine::MeshRenderer>()) {
        const glm::vec3 half = Engine::HalfExtents(renderer->GetMesh());
        const Engine::Bounds part =
            Engine::Bounds::OfBox(toModel * renderer->GetWorldMatrix(), -half, half);
        if (box) {
            box->Encapsulate(part.GetMin());
            box->Encapsulate(part.GetMax());
        } else {
            // Starting from the first mesh keeps the origin out of a box that lies away from it.
            box = part;
        }
    }
    for (const Engine::Transform* child : object.GetTransform().GetChildren())
        Gather(child->GetGameObject(), toModel, box);
}

}  // namespace

Engine::Bounds HeldItemFit::Measure(const Engine::GameObject& model) {
    std::optional<Engine::Bounds> box;
    Gather(model, glm::inverse(model.GetTransform().GetLocalToWorldMatrix()), box);
    return box.value_or(Engine::Bounds{});
}

float HeldItemFit::Placement::OffsetAt(float press) const {
    // Press 0.4 gives k = 0.5, halfway between the offsets; outside 0.3 to 0.5 k stays 0 or 1.
    const float k = glm::smoothstep(FLIP_FROM, FLIP_TO, press);
    return restOffsetY + (pressOffsetY - restOffsetY) * k;
}

HeldItemFit::Placement HeldItemFit::Fit(const Engine::Bounds& bounds, const Room& room) {
    const float height = bounds.GetSize().y;
    const float below = room.restHandsY - room.floorY;
    Placement p;
    // The default room leaves 0.97 below the hands: a model 2 high would take 1.5, so it shrinks
    // to 0.485. Zero height keeps maxScale, avoiding the division.
    p.scale = height * room.maxScale > below ? below / height : room.maxScale;
    p.restOffsetY = -bounds.GetMax().y * p.scale;
    p.pressOffsetY = -bounds.GetMin().y * p.scale;
    return p;
}

}  // namespace Game
