// Cost of a steady frame: components that do nothing in their per-frame step, so the
// figure is the engine's own overhead per component. Reports heap allocations per frame.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

class Idle final : public Engine::Component {
public:
    void Update(float dt) override { benchmark::DoNotOptimize(dt); }
};

void BM_SteadyFrameIdleComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::World world;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& o = world.CreateObject("idle");
        o.AddComponent<Idle>();
    }
    for (int i = 0; i < 3; ++i) world.Step(1.f / 60.f);  // past the start frame

    std::uint64_t before = Testing::AllocationCounter::ProgramTotal();
    for (auto _ : state) world.Step(1.f / 60.f);
    std::uint64_t allocations = Testing::AllocationCounter::ProgramTotal() - before;

    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
}
BENCHMARK(BM_SteadyFrameIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
