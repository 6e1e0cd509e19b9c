// The fixture of the tests that play the game in a real window (a virtual display in CI)
// and read what it draws: skipped without a display; the game scene started in a window of
// its own over a fresh data folder; the driver's scripts played on it, the scene's fields
// found by name, and an object's place read in a captured picture's pixels.
#pragma once

#include "apps/GameDriver.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Rect.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/SceneFieldMap.h"
#include "platform/desktop/Bitmap.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/Screenshot.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Platform::Testing {

inline bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

inline constexpr const char* NO_DISPLAY =
    "no display (DISPLAY is not set): run under xvfb-run -a -s \"-screen 0 540x960x24\"";

class GameWindowTest : public ::testing::Test {
protected:
    // `name` goes into the window's title.
    explicit GameWindowTest(std::string name) : name(std::move(name)) {}

    void SetUp() override {
        if (!HasDisplay()) GTEST_SKIP() << NO_DISPLAY;
        DesktopHostOptions options;
        options.dataDir = folder / "data";
        options.resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        options.window.title = "Lifting Game (" + name + ")";
        options.window.vsync = false;
        Configure(options);
        host = std::make_unique<DesktopHost>(std::move(options));
        BeforeStart();
        ASSERT_EQ(Apps::GameDriver::StartGame(host->GetWorld(), {.scene = "Game"}), std::nullopt);
    }
    // The window closes before its data folder goes.
    void TearDown() override { host.reset(); }

    // What a test changes in the window's options before it opens.
    virtual void Configure(DesktopHostOptions&) {}
    // What runs between the window's opening and the game's start.
    virtual void BeforeStart() {}

    // Plays the script's lines; answers the last line's answer.
    nlohmann::json Play(const std::string& script) {
        return Apps::Testing::PlayScript(*host, script).back();
    }

    // A field of the scene or of an open popup ("GameController.btnSell").
    Engine::GameObject& Field(const std::string& field) {
        Engine::GameObject* object = Game::SceneFieldMap::FindIn(host->GetWorld(), field);
        if (!object) throw std::runtime_error("the scene has no " + field);
        return *object;
    }

    // The UI object's rectangle in the picture's pixels (rows from the top).
    Engine::Rect InPicture(const Engine::GameObject& object, const Bitmap& picture) {
        const Engine::Rect screen =
            Engine::Canvas::Of(object)->CanvasToScreen(object.GetTransform().GetWorldRect());
        const glm::vec2 size = host->GetWorld().GetUI().GetScreenSize();
        const glm::vec2 k = glm::vec2(picture.GetWidth(), picture.GetHeight()) / size;
        return {{screen.min.x * k.x, picture.GetHeight() - screen.max.y * k.y},
                {screen.max.x * k.x, picture.GetHeight() - screen.min.y * k.y}};
    }

    // The pixel at the fractions (fx, fy) of the rectangle, fy from its top.
    static glm::ivec3 At(const Bitmap& picture, const Engine::Rect& r, float fx, float fy) {
        const glm::vec2 p = r.min + r.GetSize() * glm::vec2(fx, fy);
        return glm::ivec3(
            glm::u8vec3(picture.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y))));
    }

    static std::string Rgb(glm::ivec3 c) { return fmt::format("{},{},{}", c.r, c.g, c.b); }

    // Puts a left mouse button press (or its release) at the middle of the UI object into
    // SDL's event queue, where the window's next frames read it as a player's.
    void PushMouseButton(const Engine::GameObject& object, bool down) {
        const glm::vec2 centre = Engine::Canvas::Of(object)
                                     ->CanvasToScreen(object.GetTransform().GetWorldRect())
                                     .GetCenter();
        const glm::vec2 window(host->GetWindowSize());
        const glm::vec2 screen = host->GetWorld().GetUI().GetScreenSize();
        SDL_Event mouse{};
        mouse.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        mouse.button.button = SDL_BUTTON_LEFT;
        mouse.button.x = static_cast<int>(centre.x * window.x / screen.x);
        mouse.button.y = static_cast<int>((screen.y - centre.y) * window.y / screen.y);
        ASSERT_EQ(SDL_PushEvent(&mouse), 1) << SDL_GetError();
    }
    // A click (a press and its release) at the middle of the object, and two frames.
    void Click(const Engine::GameObject& object) {
        PushMouseButton(object, true);
        PushMouseButton(object, false);
        Play("frames 2\n");
    }

    // Saves the picture as `file` in the folder that the environment variable `variable`
    // names; nothing when it is unset.
    static void SaveIfAsked(const char* variable, const Bitmap& picture, const char* file) {
        const char* dir = std::getenv(variable);
        if (dir && *dir)
            ASSERT_TRUE(Screenshot::WritePng(picture, std::filesystem::path(dir) / file));
    }

    std::string name;
    Engine::Testing::TempFolder folder;
    std::unique_ptr<DesktopHost> host;
};

}  // namespace Platform::Testing
