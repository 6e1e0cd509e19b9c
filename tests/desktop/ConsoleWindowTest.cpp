// The debug console in the window (a virtual display in CI): F1 pressed through SDL's event
// queue draws the panel over the game, its buttons answer mouse clicks, Escape takes it
// away again. Skipped without a display.
#include "apps/ConsoleDriver.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "tests/desktop/GameWindowTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#if LIFT_DEBUG_CONSOLE

namespace Engine {
namespace {

class ConsoleWindowTest : public Platform::Testing::GameWindowTest {
protected:
    ConsoleWindowTest() : GameWindowTest("debug console") {}
    void Configure(Platform::DesktopHostOptions& options) override {
        options.testAds = Platform::TestAdSettings{};
    }
    void BeforeStart() override { Apps::ConsoleDriver::Install(); }

    // The object's rectangle in screen pixels (origin bottom left).
    Rect OnScreen(const std::string& name) {
        const GameObject& o = Field(name);
        return Canvas::Of(o)->CanvasToScreen(o.GetTransform().GetWorldRect());
    }
    // The picture's colour at the fractions (fx, fy) of the object's rectangle, fy upward.
    glm::ivec3 Sample(const Platform::Bitmap& picture, const std::string& name, float fx,
                      float fy) {
        return At(picture, InPicture(Field(name), picture), fx, 1.f - fy);
    }
    void Press(SDL_Scancode key) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.scancode = key;
        ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
        Play("frames 2\n");
    }
    void Click(const std::string& name) { GameWindowTest::Click(Field(name)); }
};

// Where the log box sits in the panel, as fractions of the panel's rectangle: in its left
// margin (the box starts at 4 % of the panel, its text lines at 6 %), so that whatever the
// log holds no text falls under the sample.
constexpr float LOG_FX = 0.05f;
constexpr float LOG_FY = 0.77f;

bool IsLogBox(glm::ivec3 p) {
    return p.r < 45 && p.g < 40 && p.b < 75 && p.b > p.r;
}

TEST_F(ConsoleWindowTest, F1DrawsThePanelOverTheGameItsButtonsTakeClicksAndEscapeClosesIt) {
    Play("frames 2\n");
    const glm::ivec3 game = Sample(host->CaptureFrame(), "DebugConsole.panel", LOG_FX, LOG_FY);
    EXPECT_FALSE(IsLogBox(game)) << "the game shows there first, got " << game.r << "," << game.g
                                 << "," << game.b;

    Press(SDL_SCANCODE_F1);
    Platform::Bitmap picture = host->CaptureFrame();
    const glm::ivec3 log = Sample(picture, "DebugConsole.panel", LOG_FX, LOG_FY);
    EXPECT_TRUE(IsLogBox(log)) << "the dark log box, got " << log.r << "," << log.g << "," << log.b;
    const glm::ivec3 gold = Sample(picture, "DebugConsole.btnCoinSmall", 0.15f, 0.5f);
    EXPECT_TRUE(gold.r > 200 && gold.g > 160 && gold.b < 100)
        << "the coin button is gold, got " << gold.r << "," << gold.g << "," << gold.b;
    EXPECT_GE(OnScreen("GameController.textCoin").min.y, OnScreen("DebugConsole.panel").max.y)
        << "the coin counter stays in sight above the panel";

    Click("DebugConsole.btnCoinMedium");
    const nlohmann::json state = Play("state\n");
    EXPECT_EQ(state["coin"], 1000000);
    EXPECT_EQ(state["texts"]["DebugConsole.textStatus"], "coin +1000000: 1000000 coins now");

    Press(SDL_SCANCODE_ESCAPE);
    const glm::ivec3 closed = Sample(host->CaptureFrame(), "DebugConsole.panel", LOG_FX, LOG_FY);
    EXPECT_FALSE(IsLogBox(closed))
        << "closed again, got " << closed.r << "," << closed.g << "," << closed.b;
}

}  // namespace
}  // namespace Engine

#endif
