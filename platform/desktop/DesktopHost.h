// Runs a World in a desktop window: the store in a data folder, resources from folders on
// disk, SDL input turned into taps and app notices, real frame times, and the renderer
// drawing every frame into a GL ES 3 context. The UI's screen size follows the window's
// drawable size. Main thread only.
#pragma once

#include "engine/IAnalytics.h"
#include "engine/IAttribution.h"
#include "engine/IAudioBackend.h"
#include "engine/IFrameHost.h"
#include "engine/IHaptics.h"
#include "engine/IRemoteConfig.h"
#include "engine/ISocialLogin.h"
#include "platform/desktop/Bitmap.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/GlWindow.h"
#include "platform/desktop/Renderer.h"
#include "platform/desktop/SdlEventMapper.h"

#include <chrono>
#include "platform/testads/TestAdSettings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct DesktopHostOptions {
    // The preference store's folder; empty: preferences in memory only.
    std::filesystem::path dataDir;
    // Resource folders, searched in order (an overlay first, the built-in folder last).
    std::vector<std::filesystem::path> resourceRoots;
    GlWindow::Options window;
    // Longest frame time handed to the world, so a stall (a dragged window, a debugger)
    // does not jump the game ahead.
    float maxFrameTime = 0.1f;
    // Frames per second when the game sets no target frame rate and vsync does not pace.
    int defaultFrameRate = 60;
    std::vector<std::filesystem::path> fontFolders = FontLibrary::DefaultFolders();
    // Null: the engine's silent audio and logging haptics.
    std::unique_ptr<Engine::IAudioBackend> audioBackend;
    std::unique_ptr<Engine::IHaptics> haptics;
    // The test ad network's behaviour (the ad-mediation service of this host).
    TestAdSettings testAds = TestAdSettings::FromEnvironment();
    // Null: the engine's null services (events dropped, remote configuration and social login
    // unavailable).
    std::unique_ptr<Engine::IAnalytics> analytics;
    std::unique_ptr<Engine::IAttribution> attribution;
    std::unique_ptr<Engine::IRemoteConfig> remoteConfig;
    std::unique_ptr<Engine::ISocialLogin> socialLogin;
};

class DesktopHost final : public Engine::IFrameHost {
public:
    // Opens the window and builds the world. Throws std::runtime_error (with what to
    // install or set) when no window or GL ES 3 context can be had.
    explicit DesktopHost(DesktopHostOptions options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    Engine::World& GetWorld() override { return *world; }

    // One frame: the window's events, a world step of the real time since the last frame
    // (capped), render, present, then a wait so frames keep to the target frame rate.
    // Answers false, doing nothing, once the window is closing; a quit signal
    // (QuitSignals) closes it as the window's close button does.
    bool RunFrame();
    void RunFrames(int frames) override;
    void RunSeconds(double seconds) override;
    bool IsQuitRequested() const override;
    // Asks the window to close after the current frame.
    void RequestClose() { closing = true; }
    bool Shutdown() override;

    // Draws the world as it is now (without stepping) and reads the picture back.
    Bitmap CaptureFrame();
    // Draws the world as CaptureFrame does and writes the picture to a PNG file at `path`,
    // a band of rows at a time (no copy of the whole picture); false, logged, on failure.
    bool SaveFrame(const std::filesystem::path& path);

    glm::ivec2 GetDrawableSize() const { return window->GetDrawableSize(); }
    glm::ivec2 GetWindowSize() const { return window->GetWindowSize(); }
    Renderer& GetRenderer() { return *renderer; }
    const FrameStats& GetStats() const { return stats; }
    // Real seconds handed to the world so far.
    double GetPlayedSeconds() const { return playedSeconds; }
    // When the first frame was on screen (after its swap); the epoch before any frame.
    std::chrono::steady_clock::time_point GetFirstFrameShown() const { return firstFrameShown; }

private:
    using ClockType = std::chrono::steady_clock;

    void PumpEvents();
    void FollowDrawableSize();
    void WaitForFrameRate(ClockType::time_point frameStart);

    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Engine::World> world;
    SdlEventMapper events;
    FrameStats stats;
    float maxFrameTime;
    int defaultFrameRate;
    ClockType::time_point lastFrameStart{};
    bool firstFrame = true;
    ClockType::time_point firstFrameShown{};
    bool closing = false;
    bool shutDown = false;
    bool saved = true;  // the answer of the one Shutdown
    double playedSeconds = 0.0;
};

}  // namespace Platform
