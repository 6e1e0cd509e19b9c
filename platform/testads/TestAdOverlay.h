// What the test network puts on screen, built from engine UI objects on a canvas above every
// other (so the window draws it and taps reach it through the usual hit test, headless too):
// a full-screen "Test ad" panel with the format and placement, a countdown and a close
// button, and a test banner strip at the top or bottom edge. It survives scene changes.
// Main thread only.
#pragma once

#include "engine/AdFormat.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"

#include <functional>
#include <string>

namespace Engine {
class World;
}  // namespace Engine

namespace Platform {

class TestAdOverlay {
public:
    // The canvas's sort order: above every game layer.
    static constexpr int SORT_ORDER = 30000;
    // The banner slot in canvas units of a 1080-wide canvas: 320 x 50 points on a phone
    // 360 points wide.
    static constexpr float BANNER_WIDTH = 960.f;
    static constexpr float BANNER_HEIGHT = 150.f;

    // Builds the objects, hidden; `onClose` runs when the close button is tapped.
    TestAdOverlay(Engine::World& world, std::function<void()> onClose);

    // The full-screen panel.
    void ShowFullScreen(Engine::AdFormat format, const std::string& placement);
    // Rewrites the countdown line and shows or hides the close button and its caption.
    void SetCountdown(const std::string& text, bool closeVisible, const std::string& closeCaption);
    void HideFullScreen();
    bool IsFullScreenShown() const;

    void ShowBanner(bool atTop, glm::vec4 background);
    void HideBanner();
    bool IsBannerShown() const;

private:
    Engine::Handle<Engine::GameObject> canvas;
    Engine::Handle<Engine::GameObject> screen;
    Engine::Handle<Engine::Label> title;
    Engine::Handle<Engine::Label> placementLabel;
    Engine::Handle<Engine::Label> countdown;
    Engine::Handle<Engine::Button> close;
    Engine::Handle<Engine::Label> closeCaption;
    Engine::Handle<Engine::GameObject> banner;
    Engine::Handle<Engine::Image> bannerBackground;
};

}  // namespace Platform
