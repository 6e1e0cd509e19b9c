// The cut a round part is drawn with: the fewest segments whose outline stays within half a
// pixel of the true circle at the part's size on screen, and neighbouring cuts of one kind
// sharing a draw when that costs fewer triangles than the draw.
#include "platform/desktop/MeshDetail.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

namespace Platform {
namespace {

using Engine::PrimitiveMesh;

struct RadiusCase {
    float radiusPixels;
    int level;
};

TEST(MeshDetail, ChoosesTheCoarsestCutWhoseOutlineStaysWithinHalfAPixel) {
    const RadiusCase cases[] = {
        {0.f, 0},
        {6.5f, 0},
        {6.7f, 1},
        {14.6f, 1},
        {15.f, 2},
        {25.5f, 2},
        {27.f, 3},
        {58.f, 3},
        {59.f, 4},
        {5000.f, 4},
        {std::numeric_limits<float>::quiet_NaN(), MeshDetail::FINEST},
    };
    for (const RadiusCase& c : cases) {
        EXPECT_EQ(MeshDetail::ForRadius(c.radiusPixels), c.level) << "radius " << c.radiusPixels;
        if (!(c.radiusPixels >= 0.f) || c.level == MeshDetail::FINEST) continue;
        // The chosen cut keeps the outline round at that size; the next coarser would not.
        EXPECT_LE(MeshDetail::ChordDepth(c.radiusPixels, MeshDetail::SEGMENTS[c.level]),
                  MeshDetail::SILHOUETTE_TOLERANCE);
        if (c.level > 0)
            EXPECT_GT(MeshDetail::ChordDepth(c.radiusPixels, MeshDetail::SEGMENTS[c.level - 1]),
                      MeshDetail::SILHOUETTE_TOLERANCE);
    }
}

TEST(MeshDetail, APartGoesFinerAtOnceButCoarserOnlyWithRoomToSpare) {
    struct Case {
        float radiusPixels;
        int previous;
        int level;
    };
    const Case cases[] = {
        {14.f, -1, 1},  // no memory: as ForRadius
        {14.f, 2, 2},   // level 1 serves, but within a quarter of the tolerance's edge
        {10.f, 2, 1},   // level 1 serves with room to spare
        {4.f, 4, 0},    // a part far smaller: straight to the coarsest that serves
        {20.f, 1, 2},   // grown past level 1: finer at once
        {30.f, 1, 3},  {14.f, 7, 1},  // a level that does not exist is no memory
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeshDetail::ForRadius(c.radiusPixels, c.previous), c.level)
            << "radius " << c.radiusPixels << " from level " << c.previous;
    // Wavering about the edge between levels 1 and 2 (14.6 and 15 pixels): one switch.
    int level = -1, switches = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const int next = MeshDetail::ForRadius(frame % 2 ? 14.5f : 15.2f, level);
        switches += level >= 0 && next != level;
        level = next;
    }
    EXPECT_EQ(level, 2);
    EXPECT_EQ(switches, 0);
}

struct PartCase {
    const char* what;
    PrimitiveMesh mesh;
    glm::vec3 position;  // the camera stands at the origin looking along +Z
    glm::vec3 scale;
    int level;
};

TEST(MeshDetail, MeasuresAPartByItsLargestRoundRadiusAtItsDistance) {
    // 60 degrees up and down over 960 pixels: a unit at distance 1 spans 831 pixels.
    const glm::vec2 screen{540.f, 960.f};
    const glm::mat4 projection =
        glm::perspective(glm::radians(60.f), screen.x / screen.y, 0.3f, 1000.f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0.f), {0.f, 0.f, 1.f}, {0.f, 1.f, 0.f});
    const PartCase cases[] = {
        {"a head-sized sphere, 42 px across its radius",
         PrimitiveMesh::Sphere,
         {0, 0, 10},
         glm::vec3(1.f),
         3},
        {"the same ten times farther", PrimitiveMesh::Sphere, {0, 0, 100}, glm::vec3(1.f), 0},
        {"off to the side at the same distance",
         PrimitiveMesh::Sphere,
         {3, 2, 100},
         glm::vec3(1.f),
         0},
        {"a limb: its longest axis counts",
         PrimitiveMesh::Capsule,
         {0, 0, 10},
         {0.2f, 2.f, 0.2f},
         4},
        {"a thin capsule", PrimitiveMesh::Capsule, {0, 0, 10}, glm::vec3(0.25f), 1},
        {"a torus: its outer rim", PrimitiveMesh::Torus, {0, 0, 10}, glm::vec3(1.f), 3},
        {"a closer torus", PrimitiveMesh::Torus, {0, 0, 7}, glm::vec3(1.f), 4},
        {"behind the camera",
         PrimitiveMesh::Sphere,
         {0, 0, -5},
         glm::vec3(1.f),
         MeshDetail::FINEST},
        {"a box has one cut", PrimitiveMesh::Cube, {0, 0, 2}, glm::vec3(5.f), 0},
        {"a plane has one cut", PrimitiveMesh::Plane, {0, 0, 2}, glm::vec3(5.f), 0},
    };
    for (const PartCase& c : cases) {
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.f), c.position), c.scale);
        EXPECT_EQ(MeshDetail::ForPart(c.mesh, model, projection * view, screen), c.level) << c.what;
    }
}

struct JoinCase {
    const char* what;
    MeshDetail::PerLevel parts;
    MeshDetail::PerLevel triangles;
    MeshDetail::PerLevel drawnAt;
};

TEST(MeshDetail, JoinsNeighbouringCutsWhenTheExtraTrianglesCostLessThanADraw) {
    const MeshDetail::PerLevel sphere{48, 120, 224, 528, 960};
    const MeshDetail::PerLevel cylinder{32, 48, 64, 96, 128};
    const MeshDetail::PerLevel same{0, 1, 2, 3, 4};
    const JoinCase cases[] = {
        {"two small spheres join the next cut; the rest stay apart",
         {2, 5, 5, 2, 0},
         sphere,
         {1, 1, 2, 3, 4}},
        {"far apart cuts stay apart", {1, 0, 0, 0, 1}, sphere, same},
        {"a step over an unused level", {0, 0, 3, 0, 1}, sphere, same},
        {"the cheapest step first, then no more than a draw's worth",
         {3, 8, 0, 1, 0},
         cylinder,
         {1, 1, 2, 3, 4}},
        {"cheap cuts all join the finest in use",
         {4, 4, 0, 2, 0},
         {10, 12, 14, 16, 18},
         {3, 3, 2, 3, 4}},
        {"one level in use", {0, 6, 0, 0, 0}, sphere, same},
        {"nothing", {0, 0, 0, 0, 0}, sphere, same},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(MeshDetail::JoinLevels(c.parts, c.triangles), c.drawnAt) << c.what;
}

}  // namespace
}  // namespace Platform
