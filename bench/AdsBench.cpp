// A steady game frame with the test ad network as the ad service, with the bottom banner up
// and without it: while no full-screen ad is on screen, the ads add nothing measurable.
#include "apps/GameDriver.h"
#include "engine/World.h"
#include "game/GameController.h"
#include "game/ViewCurrentItem.h"
#include "platform/testads/TestAdNetwork.h"
#include "sdk/TesselAdsSdk.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LongLiftResources.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// range(0): 1 with the banner up, 0 with it hidden.
void BM_GameFrameWithBanner(benchmark::State& state) {
    Engine::WorldOptions options;
    options.resourceReader = std::make_unique<Testing::LongLiftResources>();
    Engine::World world(std::move(options));
    world.SetAdMediation(
        std::make_unique<Platform::TestAdNetwork>(world, Platform::TestAdSettings{}));
    Testing::QuietAdRoutines();
    if (auto error = Apps::GameDriver::StartGame(world, {.scene = "Game"})) {
        state.SkipWithError(error->c_str());
        return;
    }
    const bool banner = state.range(0) == 1;
    Game::GameController& controller = Game::GameController::Get();
    controller.timeToShowHand = 1.0e9f;
    for (int i = 0; i < 120; ++i) world.Step(1.f / 60.f);  // the service starts, loads, shows
    controller.OnBtnLiftingClick();
    if (!banner) Tessel::TesselAdsSdk::HideBanner();
    for (int i = 0; i < 120; ++i) world.Step(1.f / 60.f);
    auto& network = dynamic_cast<Platform::TestAdNetwork&>(world.GetAdMediation());
    if (network.GetBannerOnScreen().empty() == banner) state.SkipWithError("banner not as asked");
    if (Game::ViewCurrentItem::Get().IsWaiting()) state.SkipWithError("the lift did not start");

    const std::uint64_t before = Testing::AllocationCounter::ProgramTotal();
    for (auto _ : state) world.Step(1.f / 60.f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(Testing::AllocationCounter::ProgramTotal() - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFrameWithBanner)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
