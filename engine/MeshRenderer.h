// What the renderer draws for an object: one built-in mesh in one colour, placed by the
// object's local-to-world matrix. Data only; the renderer visits these every frame and
// skips those that are disabled or on inactive objects. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/PrimitiveMesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveMesh mesh, glm::vec4 color = glm::vec4(1.f))
        : mesh(mesh), color(color) {}

    PrimitiveMesh GetMesh() const { return mesh; }
    void SetMesh(PrimitiveMesh m) { mesh = m; }
    // Linear RGBA, each 0..1; alpha below 1 asks for blending.
    glm::vec4 GetColor() const { return color; }
    void SetColor(glm::vec4 c) { color = c; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool e) { enabled = e; }
    bool CastsShadows() const { return castShadows; }
    void SetCastShadows(bool cast) { castShadows = cast; }
    // A part of the set that stays put (floor, walls, furniture): a renderer may draw the
    // static parts once and reuse the picture while they and the camera stay as they are.
    bool IsStatic() const { return isStatic; }
    void SetStatic(bool s) { isStatic = s; }

    // True when the renderer should draw it this frame: enabled, on an active object.
    bool IsVisible() const { return enabled && IsActiveInHierarchy(); }
    // The matrix the mesh is drawn with (the object's local-to-world matrix).
    glm::mat4 GetWorldMatrix() const;

private:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    glm::vec4 color{1.f};
    bool enabled = true;
    bool castShadows = true;
    bool isStatic = false;
};

}  // namespace Engine
