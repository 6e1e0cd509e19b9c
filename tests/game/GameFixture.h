// A headless world with the game's start-up run over a small configuration: ten items
// ("Models/item0" ... with icons "Icons/item0" ...), W = L = 1 s, three steps on each
// upgrade track, and a preference "disk" that survives Restart as a stored file would.
#pragma once

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/GameManager.h"
#include "platform/headless/RecordingHaptics.h"
#include "tests/support/MemoryResources.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/SharedPreferenceBackend.h"
#include "tests/support/TestSeed.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Game::Testing {

using ::Testing::MemoryResources;

inline std::string SmallConfig(int items = 10) {
    std::string list;
    for (int i = 0; i < items; ++i)
        list += fmt::format(
            R"({}{{"id":{},"priceCoin":{},"strength":{},"obModel":"Models/item{}","icon":"Icons/item{}"}})",
            i ? "," : "", i, i * 100, i + 1, i, i);
    return fmt::format(
        R"({{"timeWaiting":1,"timeLifting":1,"listItem":[{}],"strengthPerSizeBody":100,)"
        R"("ratioScaleBody":1.5,)"
        R"("listUpgradeLiftingSpeed":[{{"value":1,"priceCoin":0}},{{"value":0.8,"priceCoin":100}},)"
        R"({{"value":0.6,"priceCoin":200}}],)"
        R"("listUpgradeEarningScale":[{{"value":1,"priceCoin":0}},{{"value":1.5,"priceCoin":150}},)"
        R"({{"value":2,"priceCoin":300}}]}})",
        list);
}

class GameFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.f / 60.f;

    // A new world over the same stored data, with the start-up run (as a new process).
    void StartWorld(const std::string& config = SmallConfig()) {
        world.reset();
        Engine::WorldOptions options;
        options.resourceReader = std::make_unique<MemoryResources>(
            std::map<std::string, std::string, std::less<>>{{"Config/GameConfig", config}});
        options.preferenceBackend =
            std::make_unique<TesselCommon::Testing::SharedPreferenceBackend>(disk);
        if (recordHaptics) {
            auto recordingHaptics = std::make_unique<Platform::RecordingHaptics>();
            haptics = recordingHaptics.get();
            options.haptics = std::move(recordingHaptics);
        }
        world = std::make_unique<Engine::World>(std::move(options));
        RegisterItemResources(world->GetResources(), 10);
        GameManager::Init();
    }
    void Restart() { StartWorld(); }

    static void RegisterItemResources(Engine::Resources& resources, int items) {
        for (int i = 0; i < items; ++i) {
            resources.RegisterTemplate(fmt::format("Models/item{}", i), [](Engine::GameObject&) {});
            resources.RegisterSprite(Engine::Sprite{fmt::format("Icons/item{}", i), 96, 96});
        }
    }

    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) world->Step(FRAME);
    }
    void StepSeconds(float seconds) { StepFrames(static_cast<int>(seconds / FRAME + 0.5f)); }

    ::Testing::RecordingLogSink log;  // before the world: it outlives the world's teardown
    ::Testing::TestSeed seed;         // the floating texts' and coins' scatter, in every restart
    std::shared_ptr<TesselCommon::Testing::PreferenceDisk> disk =
        std::make_shared<TesselCommon::Testing::PreferenceDisk>();
    std::unique_ptr<Engine::World> world;
    bool recordHaptics = false;                     // set before StartWorld
    Platform::RecordingHaptics* haptics = nullptr;  // the world's, when recorded
};

}  // namespace Game::Testing
