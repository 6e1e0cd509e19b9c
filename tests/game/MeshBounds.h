// The world-space box around every mesh drawn under an object, from the built-in sizes of
// the primitive meshes, for tests that check how big a built figure or model is.
#pragma once

#include "engine/Bounds.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/PrimitiveMesh.h"
#include "engine/Transform.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <set>
#include <tuple>

namespace Game::Testing {

struct MeshSummary {
    std::optional<Engine::Bounds> bounds;  // none when nothing is drawn
    int parts = 0;
    std::set<std::tuple<float, float, float, float>> colours;  // the distinct RGBA colours
};

// Every MeshRenderer on `object` and its descendants, boxes through their world matrices.
inline void SummariseMeshes(const Engine::GameObject& object, MeshSummary& summary) {
    if (const auto* renderer = object.GetComponent<Engine::MeshRenderer>()) {
        ++summary.parts;
        const glm::vec4 c = renderer->GetColor();
        summary.colours.insert({c.r, c.g, c.b, c.a});
        const glm::vec3 e = Engine::HalfExtents(renderer->GetMesh());
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                  corner & 4 ? e.z : -e.z};
            const glm::vec3 world = glm::vec3(renderer->GetWorldMatrix() * glm::vec4(local, 1.f));
            if (summary.bounds)
                summary.bounds->Encapsulate(world);
            else
                summary.bounds = Engine::Bounds{world, glm::vec3(0.f)};
        }
    }
    for (const Engine::Transform* child : object.GetTransform().GetChildren())
        SummariseMeshes(child->GetGameObject(), summary);
}

inline MeshSummary SummariseMeshes(const Engine::GameObject& object) {
    MeshSummary summary;
    SummariseMeshes(object, summary);
    return summary;
}

}  // namespace Game::Testing
