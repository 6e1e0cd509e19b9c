// Composition of the headless world from the local back ends.
#include "platform/headless/HeadlessHost.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/local/FilePreferenceBackend.h"
#include "platform/local/FileResourceReader.h"
#include "platform/local/QuitSignals.h"
#include "platform/testads/TestAdNetwork.h"

#include <cmath>

namespace Platform {

HeadlessHost::HeadlessHost(HeadlessHostOptions options) : frameTime(options.frameTime) {
    Engine::WorldOptions worldOptions;
    worldOptions.screenSize = options.screenSize;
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
}

HeadlessHost::~HeadlessHost() {
    Shutdown();
}

void HeadlessHost::RunFrames(int frames) {
    RunFrameCount(frames);
}

void HeadlessHost::RunSeconds(double seconds) {
    if (!(seconds > 0.0)) return;
    // Round to whole frames, with a little slack so 1 s at 60 fps is exactly 60 frames.
    const double frames = std::ceil(seconds / frameTime - 1e-6);
    // Also refuses an infinite count, or one that no integer holds.
    if (!(frames <= double(MAX_FRAMES_PER_CALL))) {
        Engine::Log::Error("HOST: {} s is {} frames, more than one call runs ({}); nothing was run",
                           seconds, frames, MAX_FRAMES_PER_CALL);
        return;
    }
    RunFrameCount(static_cast<std::int64_t>(frames));
}

void HeadlessHost::RunFrameCount(std::int64_t frames) {
    // A quit signal ends a long wait at once, as a closed window ends the windowed host's.
    for (std::int64_t i = 0; i < frames && !QuitSignals::IsRaised(); ++i) world->Step(frameTime);
}

bool HeadlessHost::IsQuitRequested() const {
    return world->GetApplication().IsQuitRequested() || QuitSignals::IsRaised();
}

bool HeadlessHost::Shutdown() {
    if (shutDown) return saved;
    shutDown = true;
    saved = world->Shutdown();
    return saved;
}

}  // namespace Platform
