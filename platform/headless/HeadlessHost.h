// Runs a World without a window: the store in a data folder, resources from folders on
// disk, and frames of a fixed duration that the caller advances, so runs repeat exactly.
// Tests, the automation driver, benchmarks and tools use it. Main thread only.
#pragma once

#include "engine/IFrameHost.h"
#include "engine/World.h"
#include "platform/testads/TestAdSettings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace Platform {

struct HeadlessHostOptions {
    // The preference store's folder; empty: preferences in memory only.
    std::filesystem::path dataDir;
    // Resource folders, searched in order (an overlay first, the built-in folder last).
    std::vector<std::filesystem::path> resourceRoots;
    glm::vec2 screenSize{1080.f, 1920.f};
    float frameTime = 1.f / 60.f;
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

class HeadlessHost final : public Engine::IFrameHost {
public:
    explicit HeadlessHost(HeadlessHostOptions options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    Engine::World& GetWorld() override { return *world; }
    float GetFrameTime() const { return frameTime; }

    // A call to RunSeconds that would take more frames runs none and logs an error.
    static constexpr std::int64_t MAX_FRAMES_PER_CALL = std::int64_t{1} << 40;

    // Both stop early once a quit signal arrived (QuitSignals).
    void RunFrames(int frames) override;
    // Runs whole frames until at least `seconds` of real time have passed.
    void RunSeconds(double seconds) override;
    // True once the game asked to quit (Application::Quit) or a quit signal arrived.
    bool IsQuitRequested() const override;
    // The quit notice and a flushed store, as at the end of a run; whether the store is saved.
    bool Shutdown() override;

private:
    void RunFrameCount(std::int64_t frames);

    std::unique_ptr<Engine::World> world;
    float frameTime;
    bool shutDown = false;
    bool saved = true;  // the answer of the one Shutdown
};

}  // namespace Platform
