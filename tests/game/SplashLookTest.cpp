// The splash screen's look: the loading bar fills with the game time since the scene's
// start and holds still with it, a wait of none shows it full, and the mark keeps bobbing
// over its place for as long as the scene runs.
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/SplashBob.h"
#include "game/SplashLook.h"
#include "game/SplashProgress.h"
#include "tests/support/RecordingLogSink.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Game {
namespace {

constexpr float FRAME = 0.25f;  // exact in binary, so fills compare exactly
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

class SplashLookTest : public ::testing::Test {
protected:
    // Loads a scene built by the look alone, as the splash scene's builder calls it, after
    // `before` seconds of an earlier scene.
    void StartSplash(float timeLoading, float before = 0.f, glm::vec2 screen = {1080.f, 1920.f}) {
        world = std::make_unique<Engine::World>(Engine::WorldOptions{.screenSize = screen});
        Steps(before);
        world->GetScenes().Register(
            "Splash", [timeLoading](Engine::World& w) { SplashLook::Build(w, timeLoading); });
        ASSERT_TRUE(world->GetScenes().Load("Splash"));
    }
    void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / FRAME)); ++i) world->Step(FRAME);
    }
    float Fill() const {
        const Engine::GameObject* bar = world->Find("imgProgress");
        if (!bar) throw std::runtime_error("the splash has no imgProgress");
        return bar->GetComponent<Engine::Image>()->GetFillAmount();
    }
    Engine::Transform& Object(const char* name) const {
        Engine::GameObject* object = world->Find(name);
        if (!object) throw std::runtime_error(std::string("the splash has no ") + name);
        return object->GetTransform();
    }

    ::Testing::RecordingLogSink log;
    std::unique_ptr<Engine::World> world;
};

struct FillCase {
    float timeLoading;
    float before;  // game seconds of an earlier scene: the bar counts from its own start
};

class SplashFillTest : public SplashLookTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SplashFillTest, FillsOverTheSplashTimeFromTheScenesStart) {
    const FillCase c = GetParam();
    StartSplash(c.timeLoading, c.before);
    EXPECT_EQ(Fill(), 0.f) << "empty before the first frame is drawn";
    world->Step(FRAME);  // the scene starts
    EXPECT_EQ(Fill(), 0.f) << "empty in the scene's first frame";
    Steps(c.timeLoading / 2.f);
    EXPECT_EQ(Fill(), 0.5f) << "half way at half the time";
    Steps(c.timeLoading / 4.f);
    EXPECT_EQ(Fill(), 0.75f);
    Steps(c.timeLoading / 4.f);
    EXPECT_EQ(Fill(), 1.f) << "full when the time has passed";
    Steps(2.f);
    EXPECT_EQ(Fill(), 1.f) << "and stays full";
}

INSTANTIATE_TEST_SUITE_P(Waits, SplashFillTest,
                         ::testing::Values(FillCase{2.f, 0.f}, FillCase{3.f, 0.f},
                                           FillCase{2.f, 5.f}),
                         [](const auto& info) {
                             return "Wait" + std::to_string(int(info.param.timeLoading)) +
                                    "sAfter" + std::to_string(int(info.param.before)) + "s";
                         });

TEST_F(SplashLookTest, NoWaitShowsTheBarFullFromTheFirstFrame) {
    for (float timeLoading : {0.f, -1.f, NOT_A_NUMBER}) {
        StartSplash(timeLoading);
        EXPECT_EQ(Fill(), 1.f) << "timeLoading " << timeLoading << ", before the first frame";
        Steps(1.f);
        EXPECT_EQ(Fill(), 1.f) << "timeLoading " << timeLoading << ", after a second";
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "NaN"), 0) << "no NaN reached the image";
}

TEST_F(SplashLookTest, StoppedGameTimeHoldsTheBarWhereItIs) {
    StartSplash(2.f);
    world->Step(FRAME);
    Steps(0.5f);
    ASSERT_EQ(Fill(), 0.25f);
    Engine::Clock& clock = world->GetClock();
    clock.SetTimeScale(0.f);
    Steps(5.f);
    EXPECT_EQ(Fill(), 0.25f) << "time scale 0";
    clock.SetTimeScale(1.f);
    clock.SetGameTimeStopped(true);  // the window in the background
    Steps(5.f);
    EXPECT_EQ(Fill(), 0.25f) << "game time stopped";
    clock.SetGameTimeStopped(false);
    clock.SetTimeScale(2.f);
    Steps(0.5f);
    EXPECT_EQ(Fill(), 0.75f) << "twice as fast at time scale 2";
}

TEST(SplashProgressFill, IsBetweenEmptyAndFullForAnyTimes) {
    const struct {
        double elapsed;
        float seconds;
        float fill;
    } cases[] = {
        {0.0, 2.f, 0.f},
        {1.0, 2.f, 0.5f},
        {2.0, 2.f, 1.f},
        {9.0, 2.f, 1.f},
        {-1.0, 2.f, 0.f},
        {std::nan(""), 2.f, 0.f},
        {1.0, std::numeric_limits<float>::infinity(), 0.f},
        {1.0, 0.f, 1.f},
        {1.0, -3.f, 1.f},
        {1.0, NOT_A_NUMBER, 1.f},
        {1e300, 1e-30f, 1.f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplashProgress::FillAt(c.elapsed, c.seconds), c.fill)
            << "after " << c.elapsed << " s of " << c.seconds << " s";
}

TEST_F(SplashLookTest, ShowsTheNameAndAMarkThatKeepsBobbingOverItsPlace) {
    StartSplash(3.f);
    // The wordmark spells the name, one label a letter; the letters drop into their places
    // on real time, also while game time stands still.
    std::string letters;
    std::vector<float> dropped;
    for (const Engine::Transform* letter : Object("title").GetChildren()) {
        letters +=
            letter->Find("letterFace")->GetGameObject().GetComponent<Engine::Label>()->GetText();
        dropped.push_back(letter->GetLocalPosition().y);
    }
    EXPECT_EQ(letters, SplashLook::TITLE);
    world->GetClock().SetTimeScale(0.f);
    Steps(1.f);
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        const float rest = Object("title").GetChild(static_cast<int>(i))->GetLocalPosition().y;
        EXPECT_EQ(dropped[i], rest + SplashLook::TITLE_DROP) << "letter " << i << " starts above";
        EXPECT_EQ(rest, 180.f) << "letter " << i << " in its place";
    }
    world->GetClock().SetTimeScale(1.f);
    ASSERT_NE(world->Find("subtitle"), nullptr);

    Engine::Transform& mark = Object("mark");
    const SplashBob& bob = *mark.GetGameObject().GetComponent<SplashBob>();
    const float home = mark.GetLocalPosition().y;
    const float shadowScale = Object("markShadow").GetLocalScale().x;
    // Over five loops the mark stays between its place and its height above it, reaches
    // both ends in every loop, and the shadow shrinks as it rises.
    for (int loop = 0; loop < 5; ++loop) {
        float low = 1e9f, high = -1e9f;
        bool shadowFollows = true;
        for (int i = 0; i < 8; ++i) {
            world->Step(bob.period / 8.f);
            const float y = mark.GetLocalPosition().y - home;
            low = std::min(low, y);
            high = std::max(high, y);
            const float shadow = Object("markShadow").GetLocalScale().x;
            if (y > bob.height * 0.5f && !(shadow < shadowScale)) shadowFollows = false;
        }
        EXPECT_GE(low, -0.01f) << "loop " << loop;
        EXPECT_LE(high, bob.height + 0.01f) << "loop " << loop;
        EXPECT_GT(high, bob.height * 0.8f) << "loop " << loop << " rises";
        EXPECT_LT(low, bob.height * 0.2f) << "loop " << loop << " falls";
        EXPECT_TRUE(shadowFollows) << "loop " << loop;
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);
}

// On a screen of other proportions than the portrait reference the layout is scaled down
// whole into the middle of the canvas, touching two of its edges, and follows a resize.
TEST_F(SplashLookTest, TheLayoutStaysWholeAndCentredOnAnyScreen) {
    const struct {
        glm::vec2 screen;
        float scale;
    } cases[] = {
        {{1080.f, 1920.f}, 1.f},           {{540.f, 960.f}, 1.f},
        {{1920.f, 1080.f}, 0.5625f},        // landscape: canvas 1920 x 1080
        {{1000.f, 1000.f}, 0.75f},          // square: canvas 1440 x 1440
        {{540.f, 1215.f}, 960.f / 1080.f},  // tall: canvas 960 x 2160
    };
    for (const auto& c : cases) {
        StartSplash(3.f, 0.f, c.screen);
        world->Step(FRAME);
        const Engine::Canvas& canvas = *world->Find("SplashCanvas")->GetComponent<Engine::Canvas>();
        const Engine::Rect whole = Object("SplashCanvas").GetWorldRect();
        const Engine::Rect layout = Object("SplashFrame").GetWorldRect();
        const std::string name = fmt::format("screen {}x{}", c.screen.x, c.screen.y);
        EXPECT_NEAR(Object("SplashFrame").GetLocalScale().x, c.scale, 1e-4f) << name;
        EXPECT_NEAR(layout.GetSize().x / layout.GetSize().y, 1080.f / 1920.f, 1e-4f) << name;
        EXPECT_GE(layout.min.x, whole.min.x - 0.5f) << name;
        EXPECT_GE(layout.min.y, whole.min.y - 0.5f) << name;
        EXPECT_LE(layout.max.x, whole.max.x + 0.5f) << name;
        EXPECT_LE(layout.max.y, whole.max.y + 0.5f) << name;
        EXPECT_NEAR(layout.GetCenter().x, whole.GetCenter().x, 0.5f) << name;
        EXPECT_NEAR(layout.GetCenter().y, whole.GetCenter().y, 0.5f) << name;
        EXPECT_TRUE(std::abs(layout.GetSize().x - canvas.GetSize().x) < 0.5f ||
                    std::abs(layout.GetSize().y - canvas.GetSize().y) < 0.5f)
            << name << ": as large as fits";
    }
    world->GetUI().SetScreenSize({1920.f, 1080.f});  // the window turned on its side
    world->Step(FRAME);
    EXPECT_NEAR(Object("SplashFrame").GetLocalScale().x, 0.5625f, 1e-4f) << "after a resize";
}

}  // namespace
}  // namespace Game
