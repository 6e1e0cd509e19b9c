// The lifter's surroundings: a hall that grows slower than he does, the open air from
// about 60 ft, and the camera's haze moving out with him.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/Surroundings.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Game {
namespace {

// Checks the surroundings twice: first the static scaling rules as a table of body scales, then a
// live component in a bare world built by hand, without the game scene. In the live test the only
// input is the body's local scale. Each frame the component turns it into the hall parts' size and
// place, which parts are active, and the camera's haze and background. One world goes through
// scales 1, 4, 41.6 and back to 1, so each stage starts from what the last one left behind.
TEST(SurroundingsRuleTest, TheHallGrowsSlowerThanTheBodyAndGivesWayToTheOpenAir) {
    const struct {
        float body;
        float hall;
        bool outdoors;
    } cases[] = {
        {0.5f, 1.f, false},                     // never smaller than built
        {1.f, 1.f, false},                      // a new player
        {6.66f, std::pow(6.66f, 0.6f), false},  // about 40 ft: a bigger hall
        {9.99f, std::pow(9.99f, 0.6f), false},
        {10.f, std::pow(10.f, 0.6f), true},    // about 60 ft
        {41.6f, std::pow(41.6f, 0.6f), true},  // 250 ft
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_NEAR(Surroundings::HallScale(c.body), c.hall, 1e-4f);
        // The bound is the larger of body and 1, because a body of 0.5 still gets a hall of 1. The
        // small margin lets the equal case at 1 pass.
        EXPECT_LT(Surroundings::HallScale(c.body), std::max(c.body, 1.f) + 1e-4f);
        EXPECT_EQ(Surroundings::IsOutdoors(c.body), c.outdoors);
    }
}

class SurroundingsTest : public Testing::GameFixture {};

TEST_F(SurroundingsTest, FollowsTheBodyScaleWithTheHallTheOpenAirAndTheHaze) {
    StartWorld();
    Engine::World& w = *world;
    Surroundings* around = nullptr;
    Engine::GameObject* body = nullptr;
    Engine::GameObject* wall = nullptr;
    Engine::GameObject* tree = nullptr;
    Engine::Camera* camera = nullptr;
    {
        // The scope closes before the first frame, so the component has its body, camera and both
        // parts by the time it runs.
        Engine::World::BuildScope scope(w);
        camera = w.CreateObject("MainCamera").AddComponent<Engine::Camera>();
        body = &w.CreateObject("body");
        wall = &w.CreateObject("wall");
        // Place and scale are set before the wall is handed over, and later checks multiply these
        // built values. At body 4 the factor is 4^0.6, about 2.3, so the width goes from 60 to
        // about 138.
        wall->GetTransform().SetLocalPosition({0.f, 15.f, 12.f});
        wall->GetTransform().SetLocalScale({60.f, 30.f, 0.5f});
        tree = &w.CreateObject("tree");
        around = w.CreateObject("Surroundings").AddComponent<Surroundings>();
        around->body = body;
        around->camera = camera;
        around->AddHallPart(*wall);
        around->AddOutdoorPart(*tree);
    }
    StepFrames(1);
    EXPECT_TRUE(wall->IsActiveSelf());
    EXPECT_FALSE(tree->IsActiveSelf());
    EXPECT_EQ(camera->GetHazeRange(), Engine::Camera::DEFAULT_HAZE_RANGE);
    EXPECT_EQ(camera->GetBackgroundColor(), Surroundings::HALL_BACKGROUND);

    body->GetTransform().SetLocalScale(glm::vec3(4.f));
    StepFrames(1);
    const float hall = Surroundings::HallScale(4.f);
    EXPECT_NEAR(wall->GetTransform().GetLocalScale().x, 60.f * hall, 1e-3f) << "a bigger hall";
    EXPECT_NEAR(wall->GetTransform().GetLocalPosition().z, 12.f * hall, 1e-3f);
    // The haze takes the body's full factor of 4, unlike the hall.
    EXPECT_EQ(camera->GetHazeRange(), Engine::Camera::DEFAULT_HAZE_RANGE * 4.f)
        << "the haze stays behind him";
    EXPECT_FALSE(around->IsShowingOutdoors());

    body->GetTransform().SetLocalScale(glm::vec3(41.6f));
    StepFrames(1);
    EXPECT_TRUE(around->IsShowingOutdoors());
    EXPECT_FALSE(wall->IsActiveSelf());
    EXPECT_TRUE(tree->IsActiveSelf());
    EXPECT_EQ(camera->GetBackgroundColor(), Surroundings::SKY);
    EXPECT_GT(camera->GetFarClipPlane(), 2000.f) << "the far mountains stay in view";

    body->GetTransform().SetLocalScale(glm::vec3(1.f));  // sold: back in the gym as built
    StepFrames(1);
    EXPECT_TRUE(wall->IsActiveSelf());
    EXPECT_FALSE(tree->IsActiveSelf());
    // Back at exactly 60 after two other scales: sizes must come from the built ones, since
    // scaling the current size each time would drift.
    EXPECT_NEAR(wall->GetTransform().GetLocalScale().x, 60.f, 1e-4f);
    EXPECT_EQ(camera->GetHazeRange(), Engine::Camera::DEFAULT_HAZE_RANGE);
    EXPECT_EQ(camera->GetBackgroundColor(), Surroundings::HALL_BACKGROUND);
}

}  // namespace
}  // namespace Game
