// The render pass's CPU side on the game scene, without GL: the scene walk and ground
// shadows of the mesh pass, the UI draw list (with text fitting), the popup picture's veil
// and hash, and the batches, on the game screen (0) and with the item bag open over it (1;
// the batches then are the popup's alone, as the still picture under it is drawn). A steady frame
// of these allocates nothing on the heap (the allocation tests check it too).
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameRenderPlan.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RenderPlanGameScene(benchmark::State& state) {
    Testing::GameRenderPlan plan(state.range(0) == 1);
    const std::uint64_t before = Testing::AllocationCounter::ProgramTotal();
    for (auto _ : state) plan.Plan();
    const std::uint64_t allocations = Testing::AllocationCounter::ProgramTotal() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["mesh_parts"] = static_cast<double>(plan.GetMeshes().GetPlannedParts());
    state.counters["mesh_triangles"] = static_cast<double>(plan.GetMeshes().GetPlannedTriangles());
    state.counters["ui_commands"] = static_cast<double>(plan.GetList().GetCommands().size());
    state.counters["ui_batches"] = static_cast<double>(plan.GetBatcher().GetBatches().size());
    state.counters["popup_veil"] = plan.FoundVeil() ? 1.0 : 0.0;
    if (allocations != 0) state.SkipWithError("a steady frame of the render pass allocated");
}
BENCHMARK(BM_RenderPlanGameScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
