// The render pass's CPU side on the game scene, without GL: the scene walk and ground
// shadows of the mesh pass, the UI draw list (with text fitting) and its batches, on the
// game screen (0) and with the item bag open over it (1). A steady frame of these
// allocates nothing on the heap.
#include "apps/GameDriver.h"
#include "bench/AllocationCounter.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/MeshPass.h"
#include "platform/desktop/PictureLibrary.h"
#include "platform/desktop/UiBatcher.h"
#include "platform/desktop/UiDrawList.h"
#include "platform/local/FileResourceReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// Atlas places as the UI pass answers them once every picture is in its atlas.
class PlacedImages final : public Engine::UiBatcher::ImageSource {
public:
    bool FindSprite(const Engine::UiDrawCommand& c, Engine::UiBatcher::Region& out) override {
        out = {};
        out.uv = {{0.f, 0.f}, {0.125f, 0.125f}};
        out.uv1 = out.uv;
        out.width = out.height = c.picture ? c.picture->GetWidth() : 0;
        return c.picture != nullptr;
    }
    bool FindText(std::string_view text, int pixelSize, int, bool,
                  Engine::UiBatcher::Region& out) override {
        out = {};
        out.uv = {{0.f, 0.f}, {0.1f, 0.05f}};
        out.width = static_cast<int>(text.size()) * pixelSize / 2;
        out.height = pixelSize;
        out.padding = 2;
        return true;
    }
};

void BM_RenderPlanGameScene(benchmark::State& state) {
    Engine::WorldOptions options;
    options.screenSize = {540.f, 960.f};
    options.resourceReader = std::make_unique<Engine::FileResourceReader>(
        std::vector<std::filesystem::path>{LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR});
    Engine::World world(std::move(options));
    if (auto error = Apps::GameDriver::StartGame(world)) throw std::runtime_error(*error);
    for (int i = 0; i < 120; ++i) world.Step(1.f / 60.f);
    if (state.range(0) == 1) {
        Apps::GameDriver game(world);
        if (auto error = game.GetHooks().tap("GameController.btnBag")) {
            state.SkipWithError(error->c_str());
            return;
        }
        for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);  // the show animation ended
    }
    const Engine::Camera* camera = Engine::Camera::GetMain(world);
    if (!camera) {
        state.SkipWithError("the game scene has no main camera");
        return;
    }
    Engine::FontLibrary fonts;
    Engine::PictureLibrary pictures;
    Engine::UiDrawList list(pictures, &fonts);
    Engine::MeshPass meshes;
    Engine::UiBatcher batcher;
    PlacedImages images;
    const auto plan = [&] {
        meshes.Plan(world, *camera);
        list.Collect(world, camera);
        batcher.Build(list.GetCommands(), images);
    };
    plan();  // pictures loaded, texts measured, buffers grown
    plan();

    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) plan();
    const std::uint64_t allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["mesh_parts"] = static_cast<double>(meshes.GetPlannedParts());
    state.counters["ui_commands"] = static_cast<double>(list.GetCommands().size());
    state.counters["ui_batches"] = static_cast<double>(batcher.GetBatches().size());
    if (allocations != 0) state.SkipWithError("a steady frame of the render pass allocated");
}
BENCHMARK(BM_RenderPlanGameScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
