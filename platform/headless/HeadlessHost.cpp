// Composition of the headless world from the local back ends.
#include "platform/headless/HeadlessHost.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/testads/TestAdNetwork.h"
#include "platform/local/FilePreferenceBackend.h"
#include "platform/local/FileResourceReader.h"

#include <cmath>

namespace Engine {

HeadlessHost::HeadlessHost(HeadlessHostOptions options) : frameTime(options.frameTime) {
    WorldOptions worldOptions;
    worldOptions.screenSize = options.screenSize;
    worldOptions.resourceReader = std::make_unique<FileResourceReader>(options.resourceRoots);
    if (!options.dataDir.empty())
        worldOptions.preferenceBackend = std::make_unique<FilePreferenceBackend>(options.dataDir);
    worldOptions.audioBackend = std::move(options.audioBackend);
    worldOptions.haptics = std::move(options.haptics);
    worldOptions.analytics = std::move(options.analytics);
    worldOptions.attribution = std::move(options.attribution);
    worldOptions.remoteConfig = std::move(options.remoteConfig);
    world = std::make_unique<World>(std::move(worldOptions));
    world->SetAdMediation(std::make_unique<TestAdNetwork>(*world, options.testAds));
}

HeadlessHost::~HeadlessHost() { Shutdown(); }

void HeadlessHost::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) world->Step(frameTime);
}

void HeadlessHost::RunSeconds(double seconds) {
    if (!(seconds > 0.0)) return;
    // Round to whole frames, with a little slack so 1 s at 60 fps is exactly 60 frames.
    auto frames = static_cast<long long>(std::ceil(seconds / frameTime - 1e-6));
    for (long long i = 0; i < frames; ++i) world->Step(frameTime);
}

bool HeadlessHost::IsQuitRequested() const { return world->GetApplication().IsQuitRequested(); }

void HeadlessHost::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    world->Shutdown();
}

}  // namespace Engine
