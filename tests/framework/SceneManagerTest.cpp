// The framework's scene changer over three registered scenes: the history of one step, a
// reload, an unknown scene, a change asked for while another loads, and how its single
// instance is made and kept across scene changes.
#include "framework/SceneManager.h"

#include "engine/GameObject.h"
#include "engine/Scenes.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace TesselCommon {
namespace {

constexpr float SCENE_DT = 1.f / 60.f;
// Frames that only stop a hang: a load takes Scenes::LOAD_FRAMES frames and a tick or two.
constexpr int FRAME_LIMIT = 100;

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        for (const char* name : {"Splash", "Game", "Other"})
            world.GetScenes().Register(name, [this, name](Engine::World& w) {
                ++builds[name];
                w.CreateObject(std::string("in ") + name);
            });
        world.GetScenes().Load("Splash");
        builds.clear();
    }

    // Frames until the changer's load has ended; fails the test on a hang.
    void RunUntilChanged(SceneManager& changer) {
        for (int i = 0; i < FRAME_LIMIT && changer.isChangeScene; ++i) world.Step(SCENE_DT);
        ASSERT_FALSE(changer.isChangeScene)
            << "the load did not end in " << FRAME_LIMIT << " frames";
    }
    // Frames until the reload of `scene` has built it `count` times.
    void RunUntilBuilt(const std::string& scene, int count) {
        for (int i = 0; i < FRAME_LIMIT && builds[scene] < count; ++i) world.Step(SCENE_DT);
        ASSERT_EQ(builds[scene], count) << scene << " built";
    }
    std::string Active() { return world.GetScenes().GetActiveSceneName(); }

    Engine::World world;
    std::map<std::string, int> builds;
};

TEST_F(SceneManagerTest, ASecondBackSceneReturnsToTheSceneTheFirstLeft) {
    SceneManager& changer = SceneManager::INSTANCE();
    changer.ChangeScene("Game");
    RunUntilChanged(changer);
    EXPECT_EQ(Active(), "Game");
    EXPECT_EQ(changer.oldScene, "Splash");
    EXPECT_EQ(changer.currentScene, "Game");

    changer.BackScene();
    RunUntilChanged(changer);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_EQ(changer.oldScene, "Game");
    EXPECT_EQ(changer.currentScene, "Splash");

    changer.BackScene();
    RunUntilChanged(changer);
    EXPECT_EQ(Active(), "Game");
    EXPECT_EQ(changer.oldScene, "Splash");
    EXPECT_EQ(changer.currentScene, "Game");
    EXPECT_EQ(builds["Game"], 2);
    EXPECT_EQ(&SceneManager::INSTANCE(), &changer) << "the instance outlives every change";
}

TEST_F(SceneManagerTest, BackSceneOnAFreshChangerLoadsTheSplash) {
    SceneManager& changer = SceneManager::INSTANCE();
    ASSERT_EQ(changer.oldScene, "Splash");
    ASSERT_EQ(changer.currentScene, "Splash");
    changer.BackScene();
    EXPECT_TRUE(changer.isChangeScene);
    RunUntilChanged(changer);
    EXPECT_EQ(builds["Splash"], 1);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_EQ(changer.oldScene, "Splash");
    EXPECT_EQ(changer.currentScene, "Splash");
}

TEST_F(SceneManagerTest, ReloadSceneLoadsTheCurrentSceneAgainAndKeepsTheNames) {
    SceneManager& changer = SceneManager::INSTANCE();
    changer.ChangeScene("Game");
    RunUntilChanged(changer);
    changer.ReloadScene();
    EXPECT_FALSE(changer.isChangeScene) << "a reload is not a change";
    RunUntilBuilt("Game", 2);
    EXPECT_EQ(Active(), "Game");
    EXPECT_EQ(changer.oldScene, "Splash");
    EXPECT_EQ(changer.currentScene, "Game");
    EXPECT_FALSE(changer.isChangeScene);
}

TEST_F(SceneManagerTest, AnUnknownSceneEndsTheLoadAtOnceWithNoChange) {
    ::Testing::RecordingLogSink log;
    SceneManager& changer = SceneManager::INSTANCE();
    changer.ChangeScene("Nowhere");
    EXPECT_FALSE(changer.isChangeScene) << "ended before any frame ran";
    EXPECT_EQ(changer.currentScene, "Nowhere") << "the name is remembered as asked";
    EXPECT_EQ(changer.oldScene, "Splash");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "'Nowhere'"), 1);
    for (int i = 0; i < 10; ++i) world.Step(SCENE_DT);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_TRUE(builds.empty()) << "no scene was built";
}

TEST_F(SceneManagerTest, AChangeAskedForWhileOneLoadsReplacesIt) {
    SceneManager& changer = SceneManager::INSTANCE();
    changer.ChangeScene("Game");
    world.Step(SCENE_DT);  // the load of "Game" is under way
    ASSERT_TRUE(changer.isChangeScene);
    changer.ChangeScene("Other");
    RunUntilChanged(changer);
    EXPECT_EQ(Active(), "Other");
    EXPECT_EQ(builds["Other"], 1);
    EXPECT_EQ(builds.count("Game"), 0u) << "the abandoned load's scene is never built";
    EXPECT_EQ(changer.oldScene, "Game") << "the history records the request";
    EXPECT_EQ(changer.currentScene, "Other");

    // A reload while a change loads replaces it too, and ends the change when it ends.
    changer.ChangeScene("Game");
    world.Step(SCENE_DT);
    changer.ReloadScene();
    RunUntilChanged(changer);
    EXPECT_EQ(builds["Game"], 1);
    EXPECT_EQ(Active(), "Game");
}

TEST_F(SceneManagerTest, InstanceIsMadeOnDemandAndIgnoresAChangerPlacedInTheScene) {
    Engine::GameObject& placed = world.CreateObject("placed");
    SceneManager* inScene = placed.AddComponent<SceneManager>();
    EXPECT_TRUE(placed.SurvivesSceneChange()) << "its creation step marks its object";

    SceneManager& made = SceneManager::INSTANCE();
    EXPECT_NE(&made, inScene) << "a placed changer does not store itself";
    EXPECT_EQ(made.GetName(), "SceneManager");
    EXPECT_TRUE(made.GetGameObject().SurvivesSceneChange());
    EXPECT_EQ(&SceneManager::INSTANCE(), &made);
}

}  // namespace
}  // namespace TesselCommon
