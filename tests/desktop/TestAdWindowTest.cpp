// The test ad network in the window (a virtual display in CI): the banner drawn at the
// bottom edge below the game's buttons, a rewarded test ad drawn over the game and closed
// with the mouse once it ran to its end, granting its boost. Skipped without a display.
#include "apps/ScriptDriver.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/SceneFieldMap.h"
#include "tests/desktop/GameWindowTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>

namespace Engine {
namespace {

class TestAdWindowTest : public Platform::Testing::GameWindowTest {
protected:
    TestAdWindowTest() : GameWindowTest("test ads") {}
    void Configure(Platform::DesktopHostOptions& options) override {
        options.testAds = Platform::TestAdSettings{};
    }

    GameObject& Named(const std::string& name) {
        GameObject* o = name.find('.') != std::string::npos
                            ? Game::SceneFieldMap::FindIn(host->GetWorld(), name)
                            : host->GetWorld().Find(name);
        if (!o) throw std::runtime_error("nothing named " + name + " on screen");
        return *o;
    }
    // The object's rectangle in screen pixels (origin bottom left).
    Rect OnScreen(const std::string& name) {
        GameObject& o = Named(name);
        return Canvas::Of(o)->CanvasToScreen(o.GetTransform().GetWorldRect());
    }
    // The picture's colour at the fractions (fx, fy) of the object's rectangle, fy upward.
    glm::ivec3 Sample(const Platform::Bitmap& picture, const std::string& name, float fx,
                      float fy) {
        return At(picture, InPicture(Named(name), picture), fx, 1.f - fy);
    }
    // A left click at the centre of the object, through SDL's event queue.
    void Click(const std::string& name) { GameWindowTest::Click(Named(name)); }
};

TEST_F(TestAdWindowTest, BannerAtTheBottomAndARewardedAdWatchedAndClosedWithTheMouse) {
    const nlohmann::json ready = Play("wait 1.5\nstate\n");
    ASSERT_EQ(ready["ads"]["banner"], "bottom") << ready["ads"].dump();

    Platform::Bitmap picture = host->CaptureFrame();
    const glm::ivec3 yellow = Sample(picture, "TestAdBannerAd", 0.05f, 0.5f);
    EXPECT_TRUE(yellow.r > 200 && yellow.g > 170 && yellow.b < 90)
        << "the test banner is yellow at its left end, got " << yellow.r << "," << yellow.g << ","
        << yellow.b;
    EXPECT_LE(OnScreen("TestAdBanner").max.y, OnScreen("GameController.btnLifting").min.y + 1.f)
        << "the layout leaves the banner its room below the lowest button";
    const glm::ivec3 red = Sample(picture, "GameController.btnLifting", 0.5f, 0.8f);
    EXPECT_TRUE(red.r > 180 && red.g < 110) << "the game is drawn above it";

    Click("GameController.btnX2Speed");
    picture = host->CaptureFrame();
    const glm::ivec3 panel = Sample(picture, "TestAdPanel", 0.08f, 0.5f);
    EXPECT_TRUE(panel.r > 220 && panel.g > 220 && panel.b > 200)
        << "the light test-ad panel covers the game, got " << panel.r << "," << panel.g << ","
        << panel.b;
    const glm::ivec3 dim = Sample(picture, "TestAdScreen", 0.02f, 0.98f);
    EXPECT_LT(dim.r + dim.g + dim.b, 120) << "the game is dimmed around it";
    int blue = 0;  // the "Test ad" badge's text
    const Rect badge = OnScreen("TestAdBadge");
    for (float fx = 0.3f; fx < 0.7f; fx += 0.01f)
        for (float fy = 0.2f; fy < 0.8f; fy += 0.05f) {
            const glm::ivec3 p = Sample(picture, "TestAdBadge", fx, fy);
            blue += p.b > 180 && p.r < 100;
        }
    EXPECT_GT(blue, 10) << "\"Test ad\" is written on it (" << badge.GetSize().x << " wide)";

    const nlohmann::json watched = Play("wait 5.2\nstate\n");
    EXPECT_EQ(watched["ads"]["onScreen"]["rewardEarned"], true);
    Click("BtnTestAdClose");
    const nlohmann::json after = Play("frames 2\nstate\n");
    EXPECT_EQ(after["ads"]["onScreen"], nullptr);
    EXPECT_TRUE(after["x2Speed"]) << "the boost of a watched ad";
    EXPECT_EQ(after["ads"]["recent"].back()["rewarded"], true);
}

}  // namespace
}  // namespace Engine
