// The lifter's pose through a lift: squat first, the item overhead at the top, back to
// rest at the end; the feet never leave the floor.
#include "engine/Camera.h"
#include "engine/World.h"
#include "game/CameraFollow.h"
#include "game/Character.h"
#include "game/CharacterPose.h"
#include "game/CharacterRig.h"

#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

TEST(CharacterPoseTest, LiftGoesDownThenPressesOverheadThenRests) {
    const float rest = 75.f;
    // The arm angle at rest, in degrees. It is passed in, and the pose must return to it at the
    // end.
    struct Case {
        float t;
        bool squatting;
        bool overhead;
    };
    // Times are fractions of the lift, 0 to 1. Each row expects at most one of the two phases, so
    // a pose that raises the arms fully while still squatting fails at 0.2.
    const Case cases[] = {
        {0.f, false, false}, {0.2f, true, false}, {0.65f, false, true}, {1.f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        CharacterPose::LiftPose pose = CharacterPose::PoseAt(c.t, rest);
        EXPECT_EQ(pose.squat > 0.1f, c.squatting) << pose.squat;
        EXPECT_EQ(pose.armDegrees > 160.f, c.overhead) << pose.armDegrees;
    }
    EXPECT_NEAR(CharacterPose::PoseAt(1.f, rest).armDegrees, rest, 1e-3f);
    EXPECT_NEAR(CharacterPose::PoseAt(1.f, rest).squat, 0.f, 1e-3f);
}

class CharacterPoseSceneTest : public Testing::GameFixture {};

TEST_F(CharacterPoseSceneTest, HeldItemRisesAboveTheHeadDuringTheLift) {
    StartWorld();
    Engine::World& world = *this->world;
    Character* built = nullptr;
    {
        // Objects built inside the scope wake when it closes, so the block has to end before the
        // first step.
        Engine::World::BuildScope scope(world);  // the camera follow wakes before the character
        Engine::GameObject& camera = world.CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
        camera.AddComponent<Engine::Camera>()->SetMain(true);
        camera.AddComponent<CameraFollow>();
        built = CharacterRig::Build(world, nullptr).GetComponent<Character>();
    }
    Character& character = *built;
    world.Step(1.f / 60.f);
    Engine::Transform& holder = character.obParent->GetTransform();
    Engine::Transform& shoe = *character.body->GetTransform().Find("shoeLeft");
    // Heights are taken after one step, once the rig has settled into its rest pose.
    const float restHeight = holder.GetLocalPosition().y;
    const float shoeHeight = shoe.GetLocalPosition().y;

    character.animator->Play(Character::LIFTING_STATE, Character::LIFTING_LAYER, 0.f);
    float highest = restHeight;
    // 90 steps of 1/60 second are 1.5 seconds, which must cover the whole lift for the rest check
    // below to hold.
    for (int i = 0; i < 90; ++i) {
        world.Step(1.f / 60.f);
        highest = std::max(highest, holder.GetLocalPosition().y);
        // Compared exactly, on each frame: the squat must not move the shoe at all, not even by a
        // rounding error.
        EXPECT_EQ(shoe.GetLocalPosition().y, shoeHeight);
    }
    EXPECT_GT(highest, 1.8f) << "overhead, above the 1.54 of the head";
    EXPECT_NEAR(holder.GetLocalPosition().y, restHeight, 0.02f)
        << "back at rest when the lift is over";
}

}  // namespace
}  // namespace Game
