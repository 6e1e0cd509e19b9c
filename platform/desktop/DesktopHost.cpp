// Composition of the windowed world and its frame loop.
#include "platform/desktop/DesktopHost.h"

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "platform/desktop/Screenshot.h"
#include "platform/local/FilePreferenceBackend.h"
#include "platform/local/FileResourceReader.h"
#include "platform/local/QuitSignals.h"
#include "platform/testads/TestAdNetwork.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace Platform {

// Builds the window, then the renderer, then the world, and takes them down in reverse because the
// later ones use the earlier. RunFrame is the core: it drains events, steps the world by the
// clamped time since the last frame, swaps, records statistics and sleeps until the next frame is
// due. RunFrames and RunSeconds only repeat it. The closing flag, set by events, quit signals,
// RequestClose or Shutdown, is what ends those loops.
DesktopHost::DesktopHost(DesktopHostOptions options)
    : maxFrameTime(options.maxFrameTime), defaultFrameRate(options.defaultFrameRate) {
    window = std::make_unique<GlWindow>(options.window);
    renderer = std::make_unique<Renderer>(std::move(options.fontFolders));
    Engine::WorldOptions worldOptions;
    worldOptions.screenSize = glm::vec2(window->GetDrawableSize());
    worldOptions.resourceReader = std::make_unique<FileResourceReader>(options.resourceRoots);
    if (!options.dataDir.empty())
        worldOptions.preferenceBackend = std::make_unique<FilePreferenceBackend>(options.dataDir);
    worldOptions.audioBackend = std::move(options.audioBackend);
    worldOptions.haptics = std::move(options.haptics);
    worldOptions.analytics = std::move(options.analytics);
    worldOptions.attribution = std::move(options.attribution);
    worldOptions.remoteConfig = std::move(options.remoteConfig);
    worldOptions.socialLogin = std::move(options.socialLogin);
    world = std::make_unique<Engine::World>(std::move(worldOptions));
    world->SetAdMediation(std::make_unique<TestAdNetwork>(*world, options.testAds));
    world->SetRenderer(renderer.get());
}

DesktopHost::~DesktopHost() {
    Shutdown();
    // The objects go first, then the GL objects while their context still exists.
    world->SetRenderer(nullptr);
    world.reset();
    renderer.reset();
    window.reset();
}

bool DesktopHost::IsQuitRequested() const {
    return closing || world->GetApplication().IsQuitRequested() || QuitSignals::IsRaised();
}

bool DesktopHost::Shutdown() {
    // A second call returns the first answer without shutting the world down again, so the
    // destructor can call this even after an explicit Shutdown.
    if (shutDown) return saved;
    shutDown = true;
    closing = true;
    saved = world->Shutdown();
    return saved;
}

void DesktopHost::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        SdlEventMapper::Result r =
            events.Handle(event, *world, window->GetWindowSize(), window->GetDrawableSize());
        if (r.quit) closing = true;
        if (r.resized) FollowDrawableSize();
        if (r.contextLost) {
            Engine::Log::Info(
                "DESKTOP: the GL context was reset; making the renderer's GL objects again");
            // The window takes over the new context first, because the renderer's GL objects can
            // only be made in a current one.
            window->AdoptCurrentContext();
            renderer->OnContextLost();
        }
        // Events still queued stay with SDL and are polled in the next frame.
        if (r.enteringBackground) break;  // this frame delivers the pause notice first
    }
    if (QuitSignals::IsRaised()) closing = true;
}

void DesktopHost::FollowDrawableSize() {
    const glm::vec2 size(window->GetDrawableSize());
    // An empty drawable leaves the UI at its last usable size, and an unchanged size causes no
    // call.
    if (size.x > 0.f && size.y > 0.f && size != world->GetUI().GetScreenSize())
        world->GetUI().SetScreenSize(size);
}

bool DesktopHost::RunFrame() {
    if (IsQuitRequested()) return false;
    const ClockType::time_point start = ClockType::now();
    const double cpuStart = FrameStats::GetThreadCpuSeconds();
    PumpEvents();
    if (closing) return false;
    // The first frame has no predecessor to measure from, so it gets the nominal frame time. A
    // rate of 0 or less counts as 1 here, and the clamp below shortens the resulting second.
    float dt = 1.f / static_cast<float>(std::max(defaultFrameRate, 1));
    if (!firstFrame) dt = std::chrono::duration<float>(start - lastFrameStart).count();
    firstFrame = false;
    lastFrameStart = start;
    // With the default cap of 0.1, a stall of 2 s advances the world and playedSeconds by only 0.1
    // s.
    dt = std::clamp(dt, 0.f, maxFrameTime);
    // Game time stands still while minimised or unfocused; real time (the script's waits,
    // real-time calls) goes on.
    world->GetClock().SetGameTimeStopped(events.IsGameTimeStopped());
    FollowDrawableSize();
    world->Step(dt);
    playedSeconds += dt;
    const double cpu = FrameStats::GetThreadCpuSeconds() - cpuStart;
    // The game's own share: everything but the GL calls of the render.
    const double ownCpu = cpu - renderer->GetRenderCpuSeconds() + renderer->GetPlanCpuSeconds();
    window->Swap();
    // A default time point means no frame has been shown yet, so this is set just once.
    if (firstFrameShown == ClockType::time_point{}) firstFrameShown = ClockType::now();
    stats.Record(std::chrono::duration<double>(ClockType::now() - start).count(),
                 renderer->GetDrawCalls(), cpu, ownCpu);
    WaitForFrameRate(start);
    return !IsQuitRequested();
}

void DesktopHost::WaitForFrameRate(ClockType::time_point frameStart) {
    int fps = world->GetApplication().GetTargetFrameRate();
    if (fps <= 0) fps = defaultFrameRate;
    if (fps <= 0) return;
    // The deadline counts from the frame's start, so work shortens the wait: at 60 fps, 10 ms of
    // work leaves about 6.7 ms. A frame that overruns does not sleep, and its delay is not made up
    // later.
    const auto due = frameStart + std::chrono::duration_cast<ClockType::duration>(
                                      std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(due);
}

void DesktopHost::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        if (!RunFrame()) return;
}

void DesktopHost::RunSeconds(double seconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0.0)) return;
    const double end = playedSeconds + seconds;
    // The tolerance stops rounding in the summed frame times from costing an extra frame. The last
    // frame may still run past the end.
    while (playedSeconds < end - 1e-6)
        if (!RunFrame()) return;
}

Bitmap DesktopHost::CaptureFrame() {
    renderer->Render(*world);
    const glm::ivec2 size = window->GetDrawableSize();
    return Screenshot::Capture(size.x, size.y);
}

bool DesktopHost::SaveFrame(const std::filesystem::path& path) {
    renderer->Render(*world);
    const glm::ivec2 size = window->GetDrawableSize();
    return Screenshot::SaveFramebuffer(size.x, size.y, path);
}

}  // namespace Platform
