// The game scene's costs on the main thread: a steady frame while the character lifts, one
// credited lift with everything it sets off, and the driver's start up to the first frame.
#include "apps/GameDriver.h"
#include "engine/IResourceReader.h"
#include "engine/World.h"
#include "game/GameController.h"
#include "platform/local/FileResourceReader.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LongLiftResources.h"
#include "tests/support/SteadyLiftingGame.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>

namespace {

// A world with the game scene started, in memory (no preference file).
std::unique_ptr<Engine::World> StartGame(std::unique_ptr<Engine::IResourceReader> resources) {
    Engine::WorldOptions options;
    options.resourceReader = std::move(resources);
    auto world = std::make_unique<Engine::World>(std::move(options));
    Testing::QuietAdRoutines();
    if (auto error = Apps::GameDriver::StartGame(*world, {.scene = "Game"}))
        throw std::runtime_error(*error);
    return world;
}

void BM_GameFrameWhileLifting(benchmark::State& state) {
    Testing::SteadyLiftingGame game;
    std::uint64_t before = Testing::AllocationCounter::ProgramTotal();
    for (auto _ : state) game.Step();
    std::uint64_t allocations = Testing::AllocationCounter::ProgramTotal() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0)
        state.SkipWithError("a steady frame of the game scene allocated on the heap");
}
BENCHMARK(BM_GameFrameWhileLifting)->Unit(benchmark::kMicrosecond);

// One credited lift: strength update, the three handlers (labels, growth tween, camera
// move), the enciphered save and the floating text. The frames between lifts (0.33 s, as
// with double speed) and an occasional sale are not timed.
void BM_GameCreditedLift(benchmark::State& state) {
    auto world = StartGame(std::make_unique<Testing::LongLiftResources>());
    world->Step(1.f / 60.f);
    Game::GameController& controller = Game::GameController::Get();
    std::int64_t lifts = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        controller.LiftingComplete();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        for (int i = 0; i < 20; ++i) world->Step(1.f / 60.f);
        if (++lifts % 50 == 0) controller.OnBtnSellClick();
    }
}
BENCHMARK(BM_GameCreditedLift)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the driver does before its first command: a world over the resource folder, the
// start-up (configuration, progress record), the scene built and its first frame.
void BM_DriverStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = StartGame(std::make_unique<Platform::FileResourceReader>(
            std::vector<std::filesystem::path>{LIFT_RESOURCE_DIR}));
        benchmark::DoNotOptimize(world.get());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DriverStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
