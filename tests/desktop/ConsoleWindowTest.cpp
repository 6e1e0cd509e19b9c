// The debug console in the window (a virtual display in CI): F1 pressed through SDL's event
// queue draws the panel over the game, its buttons answer mouse clicks, Escape takes it
// away again. Skipped without a display.
#include "apps/ConsoleDriver.h"
#include "apps/GameDriver.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/SceneFieldMap.h"
#include "platform/desktop/DesktopHost.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <stdexcept>
#include <string>

#if LIFT_DEBUG_CONSOLE

namespace Engine {
namespace {

class ConsoleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
        Platform::DesktopHostOptions options;
        options.dataDir = folder.GetPath();
        options.resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        options.window.title = "Lifting Game (debug console)";
        options.window.vsync = false;
        options.testAds = Platform::TestAdSettings{};
        host = std::make_unique<Platform::DesktopHost>(std::move(options));
        Apps::ConsoleDriver::Install();
        ASSERT_EQ(Apps::GameDriver::StartGame(host->GetWorld(), {.scene = "Game"}), std::nullopt);
    }
    nlohmann::json Play(const std::string& script) {
        return Apps::Testing::PlayScript(*host, script).back();
    }
    // The object's rectangle in screen pixels (origin bottom left).
    Rect OnScreen(const std::string& name) {
        GameObject* o = Game::SceneFieldMap::FindIn(host->GetWorld(), name);
        if (!o) throw std::runtime_error("no field " + name);
        return Canvas::Of(*o)->CanvasToScreen(o->GetTransform().GetWorldRect());
    }
    // The picture's colour at the fractions (fx, fy) of the object's rectangle, fy upward.
    glm::ivec3 Sample(const Platform::Bitmap& picture, const std::string& name, float fx,
                      float fy) {
        const Rect r = OnScreen(name);
        const glm::vec2 screen = host->GetWorld().GetUI().GetScreenSize();
        const glm::vec2 p = r.min + r.GetSize() * glm::vec2(fx, fy);
        const int x = static_cast<int>(p.x * picture.GetWidth() / screen.x);
        const int y = static_cast<int>((screen.y - p.y) * picture.GetHeight() / screen.y);
        return glm::ivec3(glm::u8vec3(picture.GetPixel(x, y)));
    }
    void Press(SDL_Scancode key) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.scancode = key;
        ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
        Play("frames 2\n");
    }
    void Click(const std::string& name) {
        const glm::vec2 c = OnScreen(name).GetCenter();
        const glm::vec2 window(host->GetWindowSize());
        const glm::vec2 screen = host->GetWorld().GetUI().GetScreenSize();
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = static_cast<int>(c.x * window.x / screen.x);
        click.button.y = static_cast<int>((screen.y - c.y) * window.y / screen.y);
        ASSERT_EQ(SDL_PushEvent(&click), 1) << SDL_GetError();
        Play("frames 2\n");
    }

    Testing::TempFolder folder;
    std::unique_ptr<Platform::DesktopHost> host;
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
