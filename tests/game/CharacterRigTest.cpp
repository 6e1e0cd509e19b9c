// The lifter built from primitives: its wiring to Character, its size, the holder in its
// hands and its animation controller.
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/CameraFollow.h"
#include "game/Character.h"
#include "game/CharacterRig.h"
#include "tests/game/GameFixture.h"
#include "tests/game/MeshBounds.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace Game {
namespace {

using Engine::LogLevel;
using Testing::GameFixture;

// Checks the lifter as a whole scene: the fixture builds a main camera with its follower and then
// the rig in one build scope, runs a frame and looks the Character up on the rig's root. The tests
// read transforms, meshes and animator layers through that root and through the Character's own
// fields, so a renamed part or a missing reference fails here.
class CharacterRigTest : public GameFixture {
protected:
    void SetUp() override {
        StartWorld();
        {
            // The scope closes before the frame below is stepped, so that frame runs over a
            // finished scene with the camera and the rig both in place.
            Engine::World::BuildScope scope(*world);
            Engine::GameObject& camera = world->CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
            camera.AddComponent<Engine::Camera>()->SetMain(true);
            // The camera stands on the negative z side, which is why a negative z counts as in
            // front of the chest in the holder test.
            camera.GetTransform().SetLocalPosition({0.f, 1.6f, -6.5f});
            camera.AddComponent<CameraFollow>();
            root = &CharacterRig::Build(*world, nullptr);
        }
        StepFrames(1);
        character = root->GetComponent<Character>();
    }

    // A path without a part records a failure and gives the origin, so the caller goes on without
    // following a null pointer. ASSERT_NE would not compile here, because it returns without a
    // value.
    glm::vec3 WorldPosition(const char* path) const {
        const Engine::Transform* part = root->GetTransform().Find(path);
        EXPECT_NE(part, nullptr) << path;
        return part ? part->GetPosition() : glm::vec3(0.f);
    }

    Engine::GameObject* root = nullptr;
    Character* character = nullptr;
};

TEST_F(CharacterRigTest, BuildsAWiredCharacterSixFeetTall) {
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(root->GetName(), "Character");
    EXPECT_EQ(&Character::Get(), character) << "woke with its fields in place";
    EXPECT_EQ(character->body->GetName(), "body");
    EXPECT_EQ(character->body->GetTransform().GetParent(), &root->GetTransform());
    EXPECT_EQ(character->animator.Get(), root->GetComponent<Engine::Animator>());
    EXPECT_EQ(&character->bodyCollider->GetGameObject(), character->body.Get());
    EXPECT_EQ(character->obParent->GetName(), "obParent");
    EXPECT_TRUE(character->obParent->GetTransform().IsChildOf(character->body->GetTransform()))
        << "the item grows with the body";
    // 1.83 units at 3.28 ft each make 6.002 ft; the tolerance admits colliders of about 1.814 to
    // 1.845 units.
    EXPECT_NEAR(character->GetHeightFt(), 6.f, 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    const Testing::MeshSummary figure = Testing::SummariseMeshes(*character->body);
    ASSERT_TRUE(figure.bounds);
    EXPECT_GE(figure.parts, 20);
    EXPECT_NEAR(figure.bounds->GetMax().y, 1.83f, 0.03f) << "the figure fills the collider";
    EXPECT_NEAR(figure.bounds->GetMin().y, 0.f, 0.02f) << "and stands on its origin";
    EXPECT_LE(figure.bounds->GetSize().x, 1.1f);
}

TEST_F(CharacterRigTest, TheHolderIsBetweenTheHandsInFrontOfTheChest) {
    const glm::vec3 holder = character->obParent->GetTransform().GetPosition();
    EXPECT_GT(holder.y, 0.8f);
    EXPECT_LT(holder.y, 1.3f);
    EXPECT_LT(holder.z, -0.4f) << "in front of the chest, towards the camera";
    // The hands lie to the left and right of the holder, so x is left out and height and depth are
    // compared.
    for (const char* hand : {"body/armLeft/handLeft", "body/armRight/handRight"}) {
        const glm::vec3 at = WorldPosition(hand);
        EXPECT_NEAR(at.y, holder.y, 0.05f) << hand;
        EXPECT_NEAR(at.z, holder.z, 0.05f) << hand;
    }
    ASSERT_EQ(character->obParent->GetTransform().GetChildCount(), 1);
    EXPECT_EQ(character->GetItem()->GetName(), "item0") << "the item in use, put in at start";
}

TEST_F(CharacterRigTest, IdlesAndLiftsOnceBackToRest) {
    Engine::Animator& animator = *character->animator;
    const Engine::AnimatorStateInfo idle = animator.GetCurrentStateInfo(0);
    EXPECT_EQ(idle.name, "Idle");
    EXPECT_TRUE(idle.loop);
    EXPECT_EQ(animator.GetCurrentStateInfo(1).name, CharacterRig::REST_STATE);
    EXPECT_TRUE(animator.HasParameter("state"));

    character->Lifting(false);
    const Engine::AnimatorStateInfo lift = animator.GetCurrentStateInfo(1);
    EXPECT_EQ(lift.name, "Armature|Lifting");
    EXPECT_FALSE(lift.loop);
    EXPECT_FLOAT_EQ(lift.length, 1.f);
    // The lift lasts 1 s and does not loop, so 1.1 s carries layer 1 past its end and back to rest
    // while layer 0 goes on idling.
    StepSeconds(1.1f);
    EXPECT_EQ(animator.GetCurrentStateInfo(1).name, CharacterRig::REST_STATE);
    EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "Idle");
}

}  // namespace
}  // namespace Game
