// Generation of the built-in meshes: boxes and grids of revolution, each triangle turned
// so that its front faces the outside.
#include "platform/desktop/PrimitiveGeometry.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Builds the vertices and 16-bit indices of one chosen shape, then measures the box around them.
// Make settles the segment count first, since the round shapes read it, then runs one builder and
// takes the bounds from what it left. The builders add vertices and hand corner indices to AddQuad
// or AddTriangle; the round ones describe themselves as rows of circles for AddRevolution, with
// flat discs as caps. Every index goes through AddTriangle, which settles the winding from the
// vertex normals, so corners must exist before their triangle is added and their normals must
// point outwards.
constexpr int PLANE_CELLS = 10;
constexpr int FEWEST_SEGMENTS = 8;

}  // namespace

PrimitiveGeometry PrimitiveGeometry::Make(Engine::PrimitiveMesh mesh, int segments) {
    PrimitiveGeometry g;
    // Rounds up to a multiple of 4: 30 becomes 33 / 4 * 4 = 32, while 5, 0 or a negative count
    // ends at the floor of 8. Vertices then fall on the quarter turns, so the box of a round mesh
    // reaches its full radius along x and z.
    g.segments = std::max(FEWEST_SEGMENTS, (segments + 3) / 4 * 4);
    switch (mesh) {
        case Engine::PrimitiveMesh::Cube:
            g.MakeCube();
            break;
        case Engine::PrimitiveMesh::Sphere:
            g.MakeSphere();
            break;
        case Engine::PrimitiveMesh::Capsule:
            g.MakeCapsule();
            break;
        case Engine::PrimitiveMesh::Cylinder:
            g.MakeCylinder();
            break;
        case Engine::PrimitiveMesh::Plane:
            g.MakePlane();
            break;
        case Engine::PrimitiveMesh::Quad:
            g.MakeQuad();
            break;
        case Engine::PrimitiveMesh::Cone:
            g.MakeCone();
            break;
        case Engine::PrimitiveMesh::Torus:
            g.MakeTorus();
            break;
    }
    if (g.indices.empty()) g.MakeCube();  // an enumerator out of range
    // Starting from a real vertex rather than from zero keeps the origin out of the box unless the
    // mesh covers it. The cube fallback above guarantees that there is a first vertex.
    g.boundsMin = g.boundsMax = g.vertices.front().position;
    for (const Vertex& v : g.vertices) {
        g.boundsMin = glm::min(g.boundsMin, v.position);
        g.boundsMax = glm::max(g.boundsMax, v.position);
    }
    return g;
}

// Normals may come in at any length except zero, which cannot be normalised. Equal positions are
// never merged, so faces that meet at an edge keep separate normals. The returned index has 16
// bits, which makes 65535 the last vertex a mesh can address.
std::uint16_t PrimitiveGeometry::AddVertex(glm::vec3 position, glm::vec3 normal) {
    vertices.push_back({position, glm::normalize(normal)});
    return static_cast<std::uint16_t>(vertices.size() - 1);
}

// Callers need not care about winding. On the cube's +x face the cross product is +x, along the
// normals, so b and c are swapped; on the -x face the same corner order also gives +x, now against
// the normals, and is kept.
void PrimitiveGeometry::AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    const glm::vec3 cross = glm::cross(pb - pa, pc - pa);
    if (glm::dot(cross, cross) < 1e-14f) return;  // collapsed at a pole or a tip
    const glm::vec3 outward = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    // Front faces have their right-handed normal pointing inwards (see the header).
    if (glm::dot(cross, outward) > 0.f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void PrimitiveGeometry::AddQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                std::uint16_t d) {
    // Both halves share the diagonal a-c. Where two neighbouring corners coincide, as at a pole,
    // one half has no area and is dropped while the other still closes the surface.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void PrimitiveGeometry::MakeCube() {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.f, 1.f}) {
            const glm::vec3 n = axes[axis] * side;
            // The face is spanned by the next two axes in cyclic order: for y (axis 1) u runs
            // along z and v along x. Each face has four vertices of its own, 24 in all, so the
            // edges stay hard.
            const glm::vec3 u = axes[(axis + 1) % 3] * 0.5f;
            const glm::vec3 v = axes[(axis + 2) % 3] * 0.5f;
            const glm::vec3 centre = n * 0.5f;
            AddQuad(AddVertex(centre - u - v, n), AddVertex(centre + u - v, n),
                    AddVertex(centre + u + v, n), AddVertex(centre - u + v, n));
        }
    }
}

void PrimitiveGeometry::AddRevolution(const std::vector<Row>& rows) {
    const auto base = static_cast<std::uint16_t>(vertices.size());
    for (const Row& row : rows) {
        // The last column repeats the first at a full turn, so the closing quad can use j + 1 like
        // the others. With 32 segments a row has 33 vertices, and row 2, column 5 is base + 71.
        for (int j = 0; j <= segments; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / segments;
            const float c = std::cos(phi), s = std::sin(phi);
            AddVertex({row.radius * c, row.y, row.radius * s},
                      {row.normalXZ * c, row.normalY, row.normalXZ * s});
        }
    }
    const int stride = segments + 1;
    const auto at = [&](size_t row, int column) {
        return static_cast<std::uint16_t>(base + row * stride + column);
    };
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        for (int j = 0; j < segments; ++j)
            AddQuad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
}

// The rim gets its own vertices with the flat normal; sharing the side's rim would shade the edge
// as if it were rounded.
void PrimitiveGeometry::AddDisc(float y, float radius, bool facingUp) {
    const glm::vec3 n{0.f, facingUp ? 1.f : -1.f, 0.f};
    const std::uint16_t centre = AddVertex({0.f, y, 0.f}, n);
    const auto first = static_cast<std::uint16_t>(vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float phi = glm::two_pi<float>() * static_cast<float>(j) / segments;
        AddVertex({radius * std::cos(phi), y, radius * std::sin(phi)}, n);
    }
    for (int j = 0; j < segments; ++j)
        AddTriangle(centre, static_cast<std::uint16_t>(first + j),
                    static_cast<std::uint16_t>(first + j + 1));
}

void PrimitiveGeometry::MakeSphere() {
    AddRevolution(SphereRows(0.5f, 0.f));
}

void PrimitiveGeometry::MakeCapsule() {
    AddRevolution(SphereRows(0.5f, 0.5f));
}

void PrimitiveGeometry::MakeCylinder() {
    AddRevolution({{1.f, 0.5f, 1.f, 0.f}, {-1.f, 0.5f, 1.f, 0.f}});
    AddDisc(1.f, 0.5f, true);
    AddDisc(-1.f, 0.5f, false);
}

void PrimitiveGeometry::MakePlane() {
    const auto base = static_cast<std::uint16_t>(vertices.size());
    for (int i = 0; i <= PLANE_CELLS; ++i)
        for (int j = 0; j <= PLANE_CELLS; ++j)
            AddVertex({-5.f + 10.f * j / PLANE_CELLS, 0.f, -5.f + 10.f * i / PLANE_CELLS},
                      {0.f, 1.f, 0.f});
    const auto at = [&](int i, int j) {
        return static_cast<std::uint16_t>(base + i * (PLANE_CELLS + 1) + j);
    };
    for (int i = 0; i < PLANE_CELLS; ++i)
        for (int j = 0; j < PLANE_CELLS; ++j)
            AddQuad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
}

void PrimitiveGeometry::MakeQuad() {
    const glm::vec3 n{0.f, 0.f, -1.f};
    AddQuad(AddVertex({-0.5f, -0.5f, 0.f}, n), AddVertex({0.5f, -0.5f, 0.f}, n),
            AddVertex({0.5f, 0.5f, 0.f}, n), AddVertex({-0.5f, 0.5f, 0.f}, n));
}

void PrimitiveGeometry::MakeCone() {
    // The slant normal: perpendicular to the side line from the rim (0.5, -0.5) to the tip.
    const glm::vec2 slant = glm::normalize(glm::vec2(1.f, 0.5f));
    // The tip is a whole row of radius 0, not a single vertex, so each column keeps its own slant
    // normal there. One half of every side quad collapses at it and is dropped.
    AddRevolution({{0.5f, 0.f, slant.x, slant.y}, {-0.5f, 0.5f, slant.x, slant.y}});
    AddDisc(-0.5f, 0.5f, false);
}

void PrimitiveGeometry::MakeTorus() {
    constexpr float RING = 0.5f, TUBE = 0.125f;
    // The tube is thin: half the segments around it, but a multiple of 4 so that its top,
    // bottom and rims lie on the bounds.
    const int tube = std::max(FEWEST_SEGMENTS, (segments / 2 + 3) / 4 * 4);
    std::vector<Row> rows;
    for (int i = 0; i <= tube; ++i) {
        const float theta = glm::two_pi<float>() * static_cast<float>(i) / tube;
        rows.push_back({TUBE * std::sin(theta), RING + TUBE * std::cos(theta), std::cos(theta),
                        std::sin(theta)});
    }
    AddRevolution(rows);
}

std::vector<PrimitiveGeometry::Row> PrimitiveGeometry::SphereRows(float radius, float lift) const {
    const int rings = segments / 2;  // even: the equator is a row
    std::vector<Row> rows;
    const auto add = [&](int ring, float offset) {
        const float theta = glm::pi<float>() * static_cast<float>(ring) / rings;
        const float y = std::cos(theta), xz = std::sin(theta);
        rows.push_back({radius * y + offset, radius * xz, xz, y});
    };
    // With 32 segments there are 16 rings: a sphere gets 17 rows, a capsule 18, because its
    // equator appears once at +lift and once at -lift. The quads between those two rows are the
    // straight wall, and both rows have horizontal normals.
    for (int ring = 0; ring <= rings / 2; ++ring) add(ring, lift);
    for (int ring = rings / 2; ring <= rings; ++ring) {
        if (ring == rings / 2 && lift == 0.f) continue;  // the equator once for a sphere
        add(ring, -lift);
    }
    return rows;
}

}  // namespace Platform
