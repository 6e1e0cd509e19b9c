// 3D transforms and UI rectangles.
#include "engine/GameObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace Engine {
namespace {

// Checks positions, scales and rectangles of a Transform against values worked out by hand.
// Parents are set up first and children placed under them, so the results show how the parent's
// rotation, scale, pivot and size carry down. Values are then set in world space and read back,
// which exercises the way from world to local as well. Most comparisons allow a small tolerance
// because the results pass through float matrices.
void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    Transform& parent = world.CreateObject("p").GetTransform();
    Transform& child = world.CreateObject("c", &parent).GetTransform();
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalScale({2, 2, 2});
    parent.SetLocalEulerAngles({0, 90, 0});
    child.SetLocalPosition({1, 0, 0});
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2), then moved by (1, 2, 3): (1,
    // 2, 1).
    ExpectNear(child.GetPosition(), {1, 2, 1}, "rotated 90 degrees about y, scaled 2");
    ExpectNear(child.GetLossyScale(), {2, 2, 2}, "lossy scale");

    child.SetPosition({5, 5, 5});
    ExpectNear(child.GetPosition(), {5, 5, 5}, "world position set back");

    child.SetParent(nullptr, true);
    ExpectNear(child.GetPosition(), {5, 5, 5}, "kept world position when unparented");
    // The local scale was 1 under a parent of scale 2; with no parent left it has to become 2 to
    // look the same.
    ExpectNear(child.GetLocalScale(), {2, 2, 2}, "kept world scale when unparented");
}

TEST_F(TransformTest, RectsFollowAnchorsPivotAndParentScale) {
    Transform& root = world.CreateObject("canvas").GetTransform();
    root.SetSizeDelta({1080, 1920});
    // With its pivot in the centre, the canvas covers (0, 0) to (1080, 1920), so expected rects
    // count from its bottom left corner.
    root.SetLocalPosition({540, 960, 0});

    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, size, position;
        Rect expected;
    };
    // Size adds to the span between the anchors. In the inset case that span is 1080 wide, so -40
    // gives 1040, centred from 20 to 1060; the anchors share one height, so 170 is the full
    // height.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {{490, 935}, {590, 985}}},
        {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {{10, 20}, {110, 70}}},
        {"top right, pivot top right",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {0, 0},
         {{980, 1870}, {1080, 1920}}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1080, 1920}}},
        {"stretched with inset",
         {0, 0},
         {1, 0},
         {0.5f, 0.f},
         {-40, 170},
         {0, 0},
         {{20, 0}, {1060, 170}}},
    };
    for (const Case& c : cases) {
        Transform& t = world.CreateObject(c.what, &root).GetTransform();
        t.SetAnchors(c.anchorMin, c.anchorMax);
        t.SetPivot(c.pivot);
        t.SetSizeDelta(c.size);
        t.SetAnchoredPosition(c.position);
        Rect r = t.GetWorldRect();
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f) << c.what;
    }

    Transform& body = world.CreateObject("body", &root).GetTransform();
    // 800 at scale 0.5 is 400 wide about x = 540, so the right edge lies at 740. The corner's 100
    // shrinks to 50 and spans 690 to 740.
    body.SetRect({0.5f, 0.5f}, {0, 0}, {800, 800});
    body.SetLocalScale({0.5f, 0.5f, 1});
    Transform& corner = world.CreateObject("corner", &body).GetTransform();
    corner.SetRect({1, 1}, {0, 0}, {100, 100}, {1, 1});
    Rect r = corner.GetWorldRect();
    EXPECT_NEAR(r.max.x, 540 + 200, 1e-3f) << "a child's rect scales about its parent's pivot";
    EXPECT_NEAR(r.min.x, 540 + 200 - 50, 1e-3f);

    corner.SetPosition({100, 100, 0});
    EXPECT_NEAR(corner.GetPosition().x, 100, 1e-3f) << "world position set on a rect reads back";
    EXPECT_NEAR(corner.GetPosition().y, 100, 1e-3f);
}

TEST_F(TransformTest, OffsetsStretchARect) {
    Transform& root = world.CreateObject("canvas").GetTransform();
    root.SetSizeDelta({1080, 1920});
    root.SetLocalPosition({540, 960, 0});
    Transform& t = world.CreateObject("popup", &root).GetTransform();
    t.SetAnchors({0, 0}, {1, 1});
    // Values that SetOffsets has to overwrite: left in place, they would make the rect 1380 by
    // 2220 and shift it by 40.
    t.SetSizeDelta({300, 300});
    t.SetAnchoredPosition({40, 40});
    t.SetOffsets({0, 0}, {0, 0});
    EXPECT_EQ(t.GetRectSize(), glm::vec2(1080, 1920));
    EXPECT_EQ(t.GetOffsetMin(), glm::vec2(0, 0));
    EXPECT_EQ(t.GetOffsetMax(), glm::vec2(0, 0));
}

}  // namespace
}  // namespace Engine
