// Where the lifter holds each item: hanging from the hands at rest, sitting on them
// overhead, never over his face, and shrunk only when it would reach the floor.
#include "engine/Bounds.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/CameraFollow.h"
#include "game/Character.h"
#include "game/CharacterPose.h"
#include "game/CharacterRig.h"
#include "game/HeldItemFit.h"
#include "game/ItemModels.h"
#include "game/PrimitivePart.h"
#include "tests/game/GameFixture.h"
#include "tests/game/MeshBounds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Game {
namespace {

TEST(HeldItemFitTest, HangsAtRestSitsOverheadAndShrinksOnlyWhatWouldTouchTheFloor) {
    const HeldItemFit::Room room;  // scale 0.75, hands at 1.02, floor margin 0.05
    struct Case {
        const char* what;
        glm::vec3 min, max;
        float scale, restOffset, pressOffset;
    };
    const Case cases[] = {
        // A bar gripped in its middle: just below the hands at rest, just above overhead.
        {"bar", {-0.5f, -0.2f, -0.1f}, {0.5f, 0.2f, 0.1f}, 0.75f, -0.15f, 0.15f},
        // A bell hanging under its handle keeps its handle at the hands at rest and its
        // base on them overhead.
        {"bell", {-0.5f, -0.9f, -0.5f}, {0.5f, 0.3f, 0.5f}, 0.75f, -0.225f, 0.675f},
        // Two units tall at 0.75 would reach below the floor: shrunk so it just clears it.
        {"tall", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, 0.485f, -0.485f, 0.485f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeldItemFit::Placement p =
            HeldItemFit::Fit(Engine::Bounds::FromMinMax(c.min, c.max), room);
        EXPECT_NEAR(p.scale, c.scale, 1e-4f);
        EXPECT_NEAR(p.restOffsetY, c.restOffset, 1e-4f);
        EXPECT_NEAR(p.pressOffsetY, c.pressOffset, 1e-4f);
        EXPECT_NEAR(p.OffsetAt(0.f), c.restOffset, 1e-4f);
        EXPECT_NEAR(p.OffsetAt(1.f), c.pressOffset, 1e-4f);
        EXPECT_NEAR(p.OffsetAt(0.4f), (c.restOffset + c.pressOffset) / 2.f, 1e-4f)
            << "halfway over while the hands pass the face";
        EXPECT_GE(room.restHandsY + p.restOffsetY + c.min.y * p.scale, room.floorY - 1e-4f)
            << "hangs clear of the floor";
    }
}

class HeldItemSceneTest : public Testing::GameFixture {
protected:
    void SetUp() override {
        StartWorld();
        ItemModels::Register(world->GetResources());
        {
            Engine::World::BuildScope scope(*world);
            Engine::GameObject& camera = world->CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
            cam = camera.AddComponent<Engine::Camera>();
            cam->SetMain(true);
            cam->SetFieldOfView(50.f);
            camera.GetTransform().SetLocalPosition({0.f, 0.5f, -6.5f});  // as the game scene
            camera.AddComponent<CameraFollow>();
            character = CharacterRig::Build(*world, nullptr).GetComponent<Character>();
        }
        StepSeconds(0.5f);  // the camera's first move is over
    }

    // Puts the model `name` in the hands in place of the one there.
    void Hold(const std::string& name) {
        Engine::Transform& holder = character->obParent->GetTransform();
        for (Engine::Transform* old : holder.GetChildren()) world->Destroy(old->GetGameObject());
        ASSERT_NE(world->GetResources().Instantiate(ItemModels::ModelPath(name), &holder), nullptr);
        StepFrames(1);
        ASSERT_EQ(holder.GetChildCount(), 1);
    }

    // The item's box on screen (viewport units) against the face's features.
    void ExpectFaceInSight(const char* moment) {
        SCOPED_TRACE(moment);
        Engine::GameObject& item = character->obParent->GetTransform().GetChild(0)->GetGameObject();
        const Testing::MeshSummary summary = Testing::SummariseMeshes(item);
        ASSERT_TRUE(summary.bounds);
        const Engine::Bounds& box = *summary.bounds;
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 at{corner & 1 ? box.GetMax().x : box.GetMin().x,
                               corner & 2 ? box.GetMax().y : box.GetMin().y,
                               corner & 4 ? box.GetMax().z : box.GetMin().z};
            const glm::vec2 p(cam->WorldToViewportPoint(at));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (const char* feature :
             {"head/eyeLeft", "head/eyeRight", "head/pupilLeft", "head/nose", "head/mouth"}) {
            const Engine::Transform* part = character->body->GetTransform().Find(feature);
            ASSERT_NE(part, nullptr) << feature;
            const glm::vec2 p(cam->WorldToViewportPoint(part->GetPosition()));
            const bool covered = p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
            EXPECT_FALSE(covered) << feature << " at " << p.y << " behind the item from " << lo.y
                                  << " to " << hi.y;
        }
        const float floor = character->body->GetTransform().GetPosition().y;
        EXPECT_GE(box.GetMin().y, floor) << "nothing goes through the floor";
    }

    Engine::Camera* cam = nullptr;
    Character* character = nullptr;
};

TEST_F(HeldItemSceneTest, EveryItemLeavesTheFaceInSightAtRestAndOverhead) {
    for (const std::string& name : ItemModels::Names()) {
        SCOPED_TRACE(name);
        Hold(name);
        ExpectFaceInSight("at rest");
        // The top of the press, where the item is held overhead.
        character->animator->Play(Character::LIFTING_STATE, Character::LIFTING_LAYER, 0.66f);
        StepFrames(1);
        ExpectFaceInSight("overhead");
        StepSeconds(0.6f);  // back to rest
    }
}

TEST_F(HeldItemSceneTest, AnotherItemIsFittedAgainTheFrameItArrives) {
    Hold("Dumbbell");
    const Engine::Transform& holder = character->obParent->GetTransform();
    const float dumbbellY = holder.GetLocalPosition().y;
    Hold("House");
    EXPECT_NE(holder.GetLocalPosition().y, dumbbellY) << "the house hangs from its own top";
    EXPECT_LT(holder.GetLocalScale().x, CharacterRig::HELD_ITEM_SCALE)
        << "too tall to hang at full size";
}

}  // namespace
}  // namespace Game
