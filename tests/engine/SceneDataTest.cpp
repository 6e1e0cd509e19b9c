// Scene data the renderer and game read: camera projections and main-camera lookup, box
// collider world bounds, and the animation controller.
#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace Engine {
namespace {

// Compares each component separately, so a failure names the axis. A NaN fails as well, because it
// is not within any tolerance.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ": x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ": y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << ": z";
}

// False if any component is infinite or NaN.
bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// --- camera

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        GameObject& object = world.CreateObject("MainCamera");
        // The object is not rotated and so looks along +z, from z = -10 towards the origin. The
        // expected values in the tests below depend on this position.
        object.GetTransform().SetLocalPosition({0, 5, -10});
        camera = object.AddComponent<Camera>();
    }

    World world;  // 1080 x 1920 screen
    // Borrowed from the object in world, and valid only as long as that object lives.
    Camera* camera;
};

TEST_F(CameraTest, PointAheadLandsAtScreenCentreAndFieldEdgesAtViewportEdges) {
    // Puts the point at z = -3, straight ahead at the camera's own height of 5.
    const float depth = 7.f;
    const glm::vec3 ahead{0, 5, -10 + depth};
    ExpectNear(camera->WorldToViewportPoint(ahead), {0.5f, 0.5f, depth}, 1e-5f, "viewport");
    ExpectNear(camera->WorldToScreenPoint(ahead), {540, 960, depth}, 1e-3f, "screen");

    // 60 degrees of vertical field: the top edge is tan(30 degrees) * depth above the axis,
    // the right edge that times the aspect 1080 / 1920 to the side.
    const float up = std::tan(glm::radians(30.f)) * depth;
    // This gives about 4.04 up and 2.27 to the right at depth 7.
    const float right = up * 1080.f / 1920.f;
    ExpectNear(camera->WorldToViewportPoint(ahead + glm::vec3(right, up, 0)), {1, 1, depth}, 1e-5f,
               "top right of the field");
    // Screen coordinates start at the bottom left, with y upwards, so the lower left corner of the
    // field is pixel (0, 0).
    ExpectNear(camera->WorldToScreenPoint(ahead - glm::vec3(right, up, 0)), {0, 0, depth}, 1e-3f,
               "bottom left of the field");
}

TEST_F(CameraTest, ProjectionsRoundTripAndAgreeWithTheRendererMatrices) {
    Transform& t = camera->GetTransform();
    // A turn about all three axes, so that a swapped axis or a wrong sign cannot cancel out.
    t.SetLocalEulerAngles({20, -35, 5});
    const glm::vec3 points[] = {{0, 0, 0}, {3, 1, 2}, {-4, 6, 8}, {0.5f, 5, -9}};
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        const std::string mode = ortho ? "orthographic " : "perspective ";
        const glm::mat4 viewProjection = camera->GetViewProjectionMatrix();
        for (glm::vec3 p : points) {
            const std::string what = mode + fmt::format("({}, {}, {})", p.x, p.y, p.z);
            const glm::vec3 screen = camera->WorldToScreenPoint(p);
            // The z of a screen point is its depth, and this is what lets the way back find one
            // point and not a whole ray.
            ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f, what + " via screen");
            const glm::vec3 viewport = camera->WorldToViewportPoint(p);
            ExpectNear(camera->ViewportToWorldPoint(viewport), p, 1e-3f, what + " via viewport");
            EXPECT_NEAR(viewport.z, glm::dot(p - t.GetPosition(), camera->GetForward()), 1e-4f)
                << what << ": z is the distance along the viewing direction";

            const glm::vec4 clip = viewProjection * glm::vec4(p, 1.f);
            // Dividing by w gives -1..1 across the view, and the rest maps that to 0..1: -1
            // becomes 0, 0 becomes 0.5 and 1 becomes 1. In orthographic mode the same formula
            // serves, as w is then 1.
            const glm::vec2 fromMatrix = glm::vec2(clip) / clip.w * 0.5f + 0.5f;
            EXPECT_NEAR(viewport.x, fromMatrix.x, 1e-4f) << what << ": matrices disagree on x";
            EXPECT_NEAR(viewport.y, fromMatrix.y, 1e-4f) << what << ": matrices disagree on y";
        }
    }
    // Rotation and translation alone give a determinant of 1, and a negative one means that an
    // axis is flipped. Code that depends on the winding of triangles sees it reversed after this
    // matrix.
    EXPECT_LT(glm::determinant(camera->GetViewMatrix()), 0.f) << "the view matrix mirrors z";
}

TEST_F(CameraTest, PointsBehindOrOnTheCameraPlaneStayFinite) {
    // The point lies 5 units behind the camera, so its depth is -5. Dividing the offset of 1 to
    // the right by a negative depth turns it to the left, below 0.5.
    const glm::vec3 behind = camera->WorldToViewportPoint({1, 5, -15});
    EXPECT_FLOAT_EQ(behind.z, -5.f);
    EXPECT_LT(behind.x, 0.5f) << "a point right of the axis but behind comes out mirrored";

    const float inf = std::numeric_limits<float>::infinity();
    // The first two have depth 0, where the perspective division would divide by zero; the second
    // of them is the camera's own position. The others feed in infinity, NaN and values close to
    // the largest float, which can overflow in a product.
    const glm::vec3 odd[] = {
        {1, 5, -10}, {0, 5, -10}, {inf, 0, 0}, {std::nanf(""), 0, 0}, {1e38f, 1e38f, -10}};
    for (glm::vec3 p : odd) {
        EXPECT_TRUE(IsFinite(camera->WorldToScreenPoint(p))) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_TRUE(IsFinite(camera->ScreenToWorldPoint(p))) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST_F(CameraTest, BadSettingsAreLoggedAndKept) {
    ::Testing::RecordingLogSink log;
    camera->SetFieldOfView(180.f);
    camera->SetFieldOfView(std::nanf(""));
    camera->SetOrthographicSize(0.f);
    camera->SetClipPlanes(10.f, 1.f);
    camera->SetHazeRange({40.f, 10.f});
    camera->SetHazeRange({-1.f, 10.f});
    // One warning for each of the six calls: a field of 180 degrees, NaN, a height of zero, a near
    // plane beyond the far one, a haze range that ends before it starts, and one with a negative
    // start.
    EXPECT_EQ(log.Count(LogLevel::Warning, "CAMERA: "), 6);
    EXPECT_EQ(camera->GetHazeRange(), Camera::DEFAULT_HAZE_RANGE);
    // A valid range still works after the refused ones, and the checks below show that the other
    // settings kept their defaults.
    camera->SetHazeRange({20.f, 80.f});
    EXPECT_EQ(camera->GetHazeRange(), glm::vec2(20.f, 80.f));
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), Camera::DEFAULT_FIELD_OF_VIEW);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), Camera::DEFAULT_ORTHOGRAPHIC_SIZE);
    EXPECT_FLOAT_EQ(camera->GetNearClipPlane(), Camera::DEFAULT_NEAR);
    EXPECT_FLOAT_EQ(camera->GetFarClipPlane(), Camera::DEFAULT_FAR);
}

TEST(CameraLookupTest, MarkedCameraFirstThenByNameSkippingInactiveObjects) {
    World world;
    EXPECT_EQ(Camera::GetMain(), nullptr) << "no camera at all";

    Camera* unnamed = world.CreateObject("Overlay").AddComponent<Camera>();
    EXPECT_EQ(Camera::GetMain(), nullptr) << "a camera neither marked nor named main";

    Camera* named = world.CreateObject("Main Camera").AddComponent<Camera>();
    EXPECT_EQ(Camera::GetMain(), named);

    GameObject& markedObject = world.CreateObject("Marked");
    Camera* marked = markedObject.AddComponent<Camera>();
    marked->SetMain(true);
    EXPECT_EQ(Camera::GetMain(world), marked) << "a marked camera beats one named main";

    markedObject.SetActive(false);
    // The mark stays on the inactive camera but is ignored, and the lookup falls back to the name.
    EXPECT_EQ(Camera::GetMain(world), named) << "a camera on an inactive object does not count";

    unnamed->SetMain(true);
    EXPECT_EQ(Camera::GetMain(world), unnamed);
    world.Destroy(unnamed->GetGameObject());
    // No Step has run since Destroy, so the object must drop out of the lookup at once and not at
    // a later clean-up. The marked camera is still inactive, which leaves the named one.
    EXPECT_EQ(Camera::GetMain(world), named) << "an object being destroyed does not count";
}

// --- box collider

TEST(BoxColliderTest, WorldBoundsEncloseTheBoxUnderScaledRotatedParents) {
    struct Case {
        const char* what;
        glm::vec3 parentPosition, parentEuler, parentScale;
        glm::vec3 center, size;
        // Given as centre and extents, where the extents are half the size along each world axis.
        Bounds expected;
    };
    // Half the diagonal of a unit square: the root of 0.5 squared plus 0.5 squared, about 0.707.
    const float half45 = std::sqrt(2.f) / 2.f;
    // In the first case the centre (1, 0, 0) scales to (2, 0, 0), turns to (0, 2, 0) and moves to
    // (10, 2, 0). The half sizes (0.5, 1, 2) scale to (1, 3, 2), and the turn swaps x and y to
    // give (3, 1, 2). In the last case the signs of size and scale drop out: half sizes of (1,
    // 0.5, 0.5) scaled by (1, 2, 1) give (1, 1, 0.5).
    const Case cases[] = {
        {"scaled (2, 3, 1), turned 90 degrees about z",
         {10, 0, 0},
         {0, 0, 90},
         {2, 3, 1},
         {1, 0, 0},
         {1, 2, 4},
         {{10, 2, 0}, {3, 1, 2}}},
        {"unit box turned 45 degrees about y",
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         {0, 0, 0},
         {1, 1, 1},
         {{0, 0, 0}, {half45, 0.5f, half45}}},
        {"negative size and mirrored scale",
         {0, 1, 0},
         {0, 0, 0},
         {-1, 2, 1},
         {0, 0.5f, 0},
         {-2, -1, 1},
         {{0, 2, 0}, {1, 1, 0.5f}}},
    };
    for (const Case& c : cases) {
        World world;
        Transform& parent = world.CreateObject("Body").GetTransform();
        parent.SetLocalPosition(c.parentPosition);
        parent.SetLocalEulerAngles(c.parentEuler);
        parent.SetLocalScale(c.parentScale);
        // The collider's own object keeps its default transform, so the position, turn and scale
        // all come from the parent.
        auto* collider = world.CreateObject("Collider", &parent).AddComponent<BoxCollider>();
        collider->SetCenter(c.center);
        collider->SetSize(c.size);
        const Bounds b = collider->GetBounds();
        ExpectNear(b.center, c.expected.center, 1e-4f, std::string(c.what) + " centre");
        ExpectNear(b.extents, c.expected.extents, 1e-4f, std::string(c.what) + " extents");
    }
}

// --- animator

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        animator = world.CreateObject("Character").AddComponent<Animator>();
        // The order matters: the first state added to a layer is the one the layer starts in.
        animator->AddState(0, {.name = "Idle", .length = 2.f, .loop = true});
        animator->AddState(0, {.name = "Wave", .length = 1.f});
        animator->AddState(0, {.name = "Run", .length = 1.f, .loop = true, .speed = 2.f});
        animator->AddState(1, {.name = "Empty"});
        // Moves on to "Empty" by itself when its second is over, while "Wave" above names no next
        // state and holds its end.
        animator->AddState(1, {.name = "Armature|Lifting", .length = 1.f, .next = "Empty"});
        animator->AddInteger("state");
    }

    // Asks the animator anew on each call, so a test sees the state after the latest Play or Step.
    AnimatorStateInfo Layer(int layer) const { return animator->GetCurrentStateInfo(layer); }

    World world;
    Animator* animator;
};

TEST_F(AnimatorTest, LayersStartInTheirFirstStateAndPlayFromTheGivenTime) {
    EXPECT_EQ(animator->GetLayerCount(), 2);
    EXPECT_TRUE(Layer(0).IsName("Idle"));
    EXPECT_TRUE(Layer(1).IsName("Empty"));

    animator->Play("Armature|Lifting", 1, 0.25f);
    EXPECT_EQ(Layer(1).name, "Armature|Lifting");
    EXPECT_FLOAT_EQ(Layer(1).normalizedTime, 0.25f);
    world.Step(0.25f);
    // The time is a fraction of the state's length: 0.25 + 0.25 / 1 = 0.5 here, and 0.25 / 2 =
    // 0.125 for the 2 s state on layer 0.
    EXPECT_FLOAT_EQ(Layer(1).normalizedTime, 0.5f) << "a 1 s state advances by dt over its length";
    EXPECT_FLOAT_EQ(Layer(0).normalizedTime, 0.125f) << "layer 0 runs beside it (2 s state)";

    animator->Play("Armature|Lifting", 1, 0.f);
    EXPECT_FLOAT_EQ(Layer(1).normalizedTime, 0.f) << "playing the state again restarts it";

    world.GetClock().SetTimeScale(0.5f);
    world.Step(0.5f);
    // Half a second at scale 0.5 is 0.25 s of game time, a quarter of the 1 s state.
    EXPECT_FLOAT_EQ(Layer(1).normalizedTime, 0.25f) << "time follows game time, not real time";
}

TEST_F(AnimatorTest, LoopingStatesWrapNonLoopingOnesHoldOrMoveOn) {
    struct Case {
        const char* state;
        int layer;
        float seconds;
        const char* expectedState;
        float expectedTime, expectedClipPosition;
        bool finished;
    };
    // A looping state's time goes on counting whole rounds, and the clip position is its fraction.
    // "Idle" gets 5 / 2 = 2.5, so position 0.5, and "Run" gets the same from 1.25 s at speed 2.
    // "Wave" is held at 1. "Armature|Lifting" passes its end in the third step of 0.375 s, and
    // "Empty" then stays at 0.
    const Case cases[] = {
        {"Idle", 0, 5.f, "Idle", 2.5f, 0.5f, false},
        {"Run", 0, 1.25f, "Run", 2.5f, 0.5f, false},
        {"Wave", 0, 3.f, "Wave", 1.f, 1.f, true},
        {"Armature|Lifting", 1, 1.5f, "Empty", 0.f, 0.f, false},
    };
    for (const Case& c : cases) {
        animator->Play(c.state, c.layer, 0.f);
        // Four steps in place of one, so a state that has ended must also hold, or have moved on,
        // over later frames.
        for (int i = 0; i < 4; ++i) world.Step(c.seconds / 4);
        const AnimatorStateInfo info = Layer(c.layer);
        EXPECT_EQ(info.name, c.expectedState) << c.state;
        EXPECT_NEAR(info.normalizedTime, c.expectedTime, 1e-4f) << c.state;
        EXPECT_NEAR(info.GetClipPosition(), c.expectedClipPosition, 1e-4f) << c.state;
        EXPECT_EQ(info.IsFinished(), c.finished) << c.state;
    }

    // The start time obeys the same limits as playback: 7 is cut to 1 for a state that does not
    // loop.
    animator->Play("Wave", 0, 7.f);
    EXPECT_FLOAT_EQ(Layer(0).normalizedTime, 1.f) << "a non-looping state's time stops at 1";
    animator->Play("Idle", 0, -3.f);
    EXPECT_FLOAT_EQ(Layer(0).normalizedTime, 0.f) << "a negative time counts as 0";
}

TEST_F(AnimatorTest, UnknownStatesLayersAndParametersAreLoggedAndChangeNothing) {
    ::Testing::RecordingLogSink log;
    animator->Play("Armature|Lifting", 1, 0.5f);
    animator->SetInteger("state", 2);

    // Each of these five calls fails for one reason: a state that belongs to another layer, an
    // unknown state, a layer past the end, a negative layer, and a start time of NaN.
    animator->Play("Armature|Lifting", 0, 0.f);  // on the wrong layer
    animator->Play("Jump", 1, 0.f);
    animator->Play("Armature|Lifting", 5, 0.f);
    animator->Play("Armature|Lifting", -1, 0.f);
    animator->Play("Armature|Lifting", 1, std::nanf(""));
    // Names are matched with their case, so "State" is not the declared "state" and must not
    // change it.
    animator->SetInteger("State", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ANIMATOR: cannot play"), 5);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ANIMATOR: 'Character' has no parameter 'State'"), 1);
    EXPECT_EQ(Layer(0).name, "Idle");
    EXPECT_EQ(Layer(1).name, "Armature|Lifting");
    EXPECT_FLOAT_EQ(Layer(1).normalizedTime, 0.5f);
    EXPECT_EQ(animator->GetInteger("state"), 2);

    // Cleared so that the count below covers only the two reads. They answer 0 and an empty state,
    // and each logs a warning.
    log.Clear();
    EXPECT_EQ(animator->GetInteger("missing"), 0);
    EXPECT_EQ(Layer(3).name, "");
    EXPECT_EQ(log.Count(LogLevel::Warning, "ANIMATOR: "), 2);
}

TEST_F(AnimatorTest, BadStateDeclarationsAreRefused) {
    ::Testing::RecordingLogSink log;
    const float nan = std::nanf("");
    EXPECT_FALSE(animator->AddState(0, {.name = "Idle", .length = 1.f})) << "repeated name";
    EXPECT_FALSE(animator->AddState(0, {.name = "", .length = 1.f})) << "no name";
    EXPECT_FALSE(animator->AddState(0, {.name = "Back", .length = -1.f})) << "negative length";
    EXPECT_FALSE(animator->AddState(0, {.name = "Odd", .length = nan})) << "length not a number";
    EXPECT_FALSE(animator->AddState(0, {.name = "Rev", .length = 1.f, .speed = -1.f})) << "speed";
    // Layers are numbered from 0, so MAX_LAYERS itself is the first index that is refused.
    EXPECT_FALSE(animator->AddState(Animator::MAX_LAYERS, {.name = "Far", .length = 1.f}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "ANIMATOR: "), 6);

    // A "Wave" already exists on layer 0, so names need to be unique only within a layer. The
    // declaration succeeds even though no state is called "Nowhere".
    EXPECT_TRUE(animator->AddState(3, {.name = "Wave", .length = 1.f, .next = "Nowhere"}));
    // There were two layers before, 0 and 1. Adding to layer 3 also creates layer 2, which has no
    // state and so reports an empty name.
    EXPECT_EQ(animator->GetLayerCount(), 4) << "layers below a new one are created empty";
    EXPECT_EQ(Layer(2).name, "");
    world.Step(2.f);
    // The state is over after the first of these steps. The second gives a repeated warning the
    // chance to appear.
    world.Step(2.f);
    EXPECT_TRUE(Layer(3).IsFinished()) << "a missing next state holds the last pose";
    EXPECT_EQ(log.Count(LogLevel::Warning, "followed by 'Nowhere'"), 1)
        << "logged once, not per frame";
}

}  // namespace
}  // namespace Engine
