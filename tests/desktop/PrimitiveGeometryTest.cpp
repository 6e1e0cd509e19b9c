// The built-in meshes' geometry: the sizes scenes are laid out with, outward normals, and
// front faces wound the way the renderer culls.
#include "platform/desktop/PrimitiveGeometry.h"

#include "platform/desktop/MeshDetail.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <set>
#include <string>
#include <tuple>

namespace Engine {
namespace {

// Checks the triangles and normals that PrimitiveGeometry::Make returns. Each MeshCase names a
// mesh with its expected bounds and whether it is closed, and the parameterised test runs every
// case at every segment count in MeshDetail::SEGMENTS. It goes from bounds to normals, then
// winding, then holes. Two separate tests compare triangle counts between cuts and pin the facing
// of the two flat meshes.
struct MeshCase {
    PrimitiveMesh mesh;
    glm::vec3 min;
    glm::vec3 max;
    bool closed;  // every edge shared by two triangles
};

// Every mesh at every cut the renderer draws it with.
class PrimitiveGeometryTest : public ::testing::TestWithParam<std::tuple<MeshCase, int>> {};

TEST_P(PrimitiveGeometryTest, HasTheContractSizeOutwardNormalsAndFrontFacesTowardsTheOutside) {
    const MeshCase& c = std::get<0>(GetParam());
    const int segments = std::get<1>(GetParam());
    const Platform::PrimitiveGeometry g = Platform::PrimitiveGeometry::Make(c.mesh, segments);
    const std::string name = std::string(ToString(c.mesh)) + " cut " + std::to_string(segments);
    ASSERT_FALSE(g.GetIndices().empty()) << name;
    // The loops below read indices in threes, so a leftover one or two would take them past the
    // end.
    ASSERT_EQ(g.GetIndices().size() % 3, 0u) << name;
    for (int axis = 0; axis < 3; ++axis) {
        // The same bounds hold at every cut, coarse ones included, so a part does not change its
        // extent when its cut changes.
        EXPECT_NEAR(g.GetBoundsMin()[axis], c.min[axis], 1e-4f)
            << name << ": lower bound on axis " << axis;
        EXPECT_NEAR(g.GetBoundsMax()[axis], c.max[axis], 1e-4f)
            << name << ": upper bound on axis " << axis;
    }

    const auto& v = g.GetVertices();
    for (const auto& vertex : v)
        ASSERT_NEAR(glm::length(vertex.normal), 1.f, 1e-4f) << name << ": unit normals";

    std::multiset<std::pair<std::uint16_t, std::uint16_t>> edges;
    for (size_t i = 0; i < g.GetIndices().size(); i += 3) {
        const std::uint16_t a = g.GetIndices()[i], b = g.GetIndices()[i + 1],
                            cc = g.GetIndices()[i + 2];
        // With corners (0,0,0), (1,0,0), (0,1,0) this gives (0,0,1). For a face whose normals are
        // (0,0,-1) the product below is then -1, which is the winding wanted.
        const glm::vec3 cross =
            glm::cross(v[b].position - v[a].position, v[cc].position - v[a].position);
        // The sum is not normalised, since only the sign of the product matters. A triangle with
        // no area has a zero cross product and fails the strict comparison too.
        const glm::vec3 normal = v[a].normal + v[b].normal + v[cc].normal;
        // The camera's view mirrors z: a front face's right-handed normal points inwards.
        ASSERT_LT(glm::dot(cross, normal), 0.f)
            << name << ": triangle " << i / 3 << " faces inwards";
        // The closed meshes are centred on the origin, so an outward normal must not point back
        // towards it. On the inner side of a torus it rightly does, hence the exception.
        const glm::vec3 centroid = (v[a].position + v[b].position + v[cc].position) / 3.f;
        if (c.closed && c.mesh != PrimitiveMesh::Torus) {  // a torus is not star-shaped
            ASSERT_GE(glm::dot(normal, centroid), -1e-4f)
                << name << ": normal " << i / 3 << " points inwards";
        }
    }
    if (c.closed) {
        // Closed shapes have no holes: positions (not indices, which repeat at seams) of
        // every edge appear on two triangles.
        std::multiset<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>>
            positional;
        const auto key = [&](std::uint16_t i) {
            // Rounding to four decimals lets corners that were computed separately match: 0.12344
            // and 0.12341 both become 0.1234. Negative zero needs no care, as it compares equal to
            // zero.
            const glm::vec3 p = glm::round(v[i].position * 1e4f) / 1e4f;
            return std::tuple<float, float, float>(p.x, p.y, p.z);
        };
        for (size_t i = 0; i < g.GetIndices().size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                // The modulo closes the triangle: e = 2 pairs the third corner with the first.
                auto p = key(g.GetIndices()[i + e]), q = key(g.GetIndices()[i + (e + 1) % 3]);
                // Neighbouring triangles run along a shared edge in opposite directions, so the
                // ends are sorted to give both the same entry.
                positional.insert(std::minmax(p, q));
            }
        // Tests for an even count, not exactly two, so edges that fall on the same place, four
        // triangles in all, still pass.
        for (const auto& edge : positional)
            ASSERT_EQ(positional.count(edge) % 2, 0u)
                << name << ": an edge on an odd number of triangles";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMesh, PrimitiveGeometryTest,
    ::testing::Combine(
        ::testing::Values(
            MeshCase{PrimitiveMesh::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
            MeshCase{PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
            MeshCase{PrimitiveMesh::Capsule, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, true},
            MeshCase{PrimitiveMesh::Cylinder, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, true},
            MeshCase{PrimitiveMesh::Plane, {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}, false},
            MeshCase{PrimitiveMesh::Quad, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, false},
            MeshCase{PrimitiveMesh::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
            MeshCase{
                PrimitiveMesh::Torus, {-0.625f, -0.125f, -0.625f}, {0.625f, 0.125f, 0.625f}, true}),
        ::testing::ValuesIn(Platform::MeshDetail::SEGMENTS)),
    [](const ::testing::TestParamInfo<std::tuple<MeshCase, int>>& info) {
        // GoogleTest needs a unique name of letters, digits and underscores for each case, so the
        // mesh name is joined to its segment count.
        return std::string(ToString(std::get<0>(info.param).mesh)) + "_" +
               std::to_string(std::get<1>(info.param));
    });

// Fewer segments make fewer triangles, and the finest cut is the one drawn up close.
TEST(PrimitiveGeometryDetail, CoarserCutsHaveFewerTrianglesAndTheFinestIsTheDefault) {
    // Only round meshes are listed: a mesh that ignores the segment count would fail the strict
    // growth below.
    for (PrimitiveMesh mesh :
         {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder,
          PrimitiveMesh::Cone, PrimitiveMesh::Torus}) {
        size_t previous = 0;
        // Relies on SEGMENTS running from coarse to fine. Starting at 0 also makes the coarsest
        // cut have at least one triangle.
        for (int segments : Platform::MeshDetail::SEGMENTS) {
            const size_t triangles =
                Platform::PrimitiveGeometry::Make(mesh, segments).GetIndices().size() / 3;
            EXPECT_GT(triangles, previous) << ToString(mesh) << " cut " << segments;
            previous = triangles;
        }
        // After the loop the variable holds the last and finest cut's count, which Make without a
        // segment count must match.
        EXPECT_EQ(Platform::PrimitiveGeometry::Make(mesh).GetIndices().size() / 3, previous)
            << ToString(mesh);
    }
}

TEST(PrimitiveGeometryFacing, PlaneFacesUpAndQuadFacesTheCamera) {
    const Platform::PrimitiveGeometry plane =
        Platform::PrimitiveGeometry::Make(PrimitiveMesh::Plane);
    // Compared exactly, with no tolerance, so these normals must be the plain axis vectors and not
    // the result of rounding arithmetic.
    for (const auto& vertex : plane.GetVertices()) EXPECT_EQ(vertex.normal, glm::vec3(0, 1, 0));
    const Platform::PrimitiveGeometry quad = Platform::PrimitiveGeometry::Make(PrimitiveMesh::Quad);
    for (const auto& vertex : quad.GetVertices())
        EXPECT_EQ(vertex.normal, glm::vec3(0, 0, -1))
            << "a camera looking along +Z sees the quad's front";
}

}  // namespace
}  // namespace Engine
