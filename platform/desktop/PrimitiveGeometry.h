// The triangles of the engine's built-in meshes, made on the CPU once and kept, so the
// renderer can upload them again after the GL context is lost. Sizes follow
// engine/PrimitiveMesh.h. Front faces are wound counter-clockwise as the camera sees them
// (the camera's view mirrors z), so the right-handed cross product of a front triangle's
// edges points into the shape.
#pragma once

#include "engine/PrimitiveMesh.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Platform {

class PrimitiveGeometry {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;  // unit length, pointing out of the shape
    };

    // The mesh's vertices and triangle list (three indices per triangle), round meshes cut
    // into `segments` around their axis (a multiple of 4, at least 8; a sphere or capsule
    // has half as many rings, a torus's tube half as many rounded up to a multiple of 4).
    // Never empty.
    static PrimitiveGeometry Make(Engine::PrimitiveMesh mesh, int segments = 32);

    const std::vector<Vertex>& GetVertices() const { return vertices; }
    const std::vector<std::uint16_t>& GetIndices() const { return indices; }
    // The box around every vertex, in the mesh's own space.
    glm::vec3 GetBoundsMin() const { return boundsMin; }
    glm::vec3 GetBoundsMax() const { return boundsMax; }

private:
    // One circle of a surface of revolution around Y: its height and radius, and the
    // normal's horizontal and vertical parts.
    struct Row {
        float y;
        float radius;
        float normalXZ;
        float normalY;
    };

    void AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    // Two triangles over the corners a, b, c, d, given in outward counter-clockwise order
    // (as seen from outside in a right-handed frame).
    void AddQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    std::uint16_t AddVertex(glm::vec3 position, glm::vec3 normal);

    void MakeCube();
    void MakeSphere();
    void MakeCapsule();
    void MakeCylinder();
    void MakePlane();
    void MakeQuad();
    void MakeCone();
    void MakeTorus();
    // Quads between consecutive rows, all the way round.
    void AddRevolution(const std::vector<Row>& rows);
    // A flat disc at height y facing up or down.
    void AddDisc(float y, float radius, bool facingUp);
    // Rows from the north pole to the south pole of a sphere of `radius`, the upper half
    // lifted by `lift` and the lower half lowered by it (a capsule's two halves).
    std::vector<Row> SphereRows(float radius, float lift) const;

    int segments = 32;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    glm::vec3 boundsMin{0.f};
    glm::vec3 boundsMax{0.f};
};

}  // namespace Platform
