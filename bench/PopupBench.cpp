// Opening a popup over the game scene: the template copied and filled and its first show
// (for the bag, one cell made per item), then closed at once and the copy destroyed, so
// each iteration opens a fresh one as a player's tap does. The goal is at most 2 ms.
#include "apps/GameDriver.h"
#include "engine/World.h"
#include "game/PopupBag.h"
#include "game/PopupSetting.h"
#include "game/PopupUpgrade.h"
#include "platform/local/FileResourceReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr double GOAL_MS = 2.0;

template <typename Popup>
void BM_OpenPopup(benchmark::State& state) {
    Engine::WorldOptions options;
    options.resourceReader = std::make_unique<Platform::FileResourceReader>(
        std::vector<std::filesystem::path>{LIFT_RESOURCE_DIR});
    Engine::World world(std::move(options));
    if (auto error = Apps::GameDriver::StartGame(world, {.scene = "Game"}))
        throw std::runtime_error(*error);
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Popup::INSTANCE().Show();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
        state.PauseTiming();
        Popup& popup = Popup::INSTANCE();
        popup.advancedConfig.animScaleWhenClose = false;
        popup.Close();
        world.Step(0.f);  // the copy goes at the end of the frame
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["goal_ms"] = GOAL_MS;
}
BENCHMARK(BM_OpenPopup<Game::PopupBag>)->Name("BM_OpenPopupBag")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPopup<Game::PopupUpgrade>)
    ->Name("BM_OpenPopupUpgrade")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPopup<Game::PopupSetting>)
    ->Name("BM_OpenPopupSetting")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
