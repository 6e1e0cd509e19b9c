// Cost of the end-of-frame destruction of many objects: one parent with N children (a
// popup's content, such as a bag of N cells, closed at once), and N objects asked for one
// by one in the same frame. Both should grow in proportion to N.
#include "engine/GameObject.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class Cell final : public Engine::Component {};

void Sizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(4)->Range(625, 10000)->Unit(benchmark::kMillisecond)->Complexity();
}

void BM_DestroyTree(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::World world;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::GameObject& root = world.CreateObject("content");
        for (int i = 0; i < count; ++i) {
            Engine::GameObject& cell = world.CreateObject("cell", &root.GetTransform());
            cell.AddComponent<Cell>();
            world.CreateObject("label", &cell.GetTransform()).AddComponent<Cell>();
        }
        world.Step(0.f);  // past the start frame
        state.ResumeTiming();
        world.Destroy(root);
        world.Step(0.f);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_DestroyTree)->Apply(Sizes);

void BM_DestroySiblingsOneByOne(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::World world;
    std::vector<Engine::GameObject*> cells;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::GameObject& root = world.CreateObject("content");
        cells.clear();
        for (int i = 0; i < count; ++i) {
            Engine::GameObject& cell = world.CreateObject("cell", &root.GetTransform());
            cell.AddComponent<Cell>();
            cells.push_back(&cell);
        }
        world.Step(0.f);
        state.ResumeTiming();
        for (Engine::GameObject* cell : cells) world.Destroy(*cell);
        world.Step(0.f);
        state.PauseTiming();
        world.Destroy(root);
        world.Step(0.f);
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_DestroySiblingsOneByOne)->Apply(Sizes);

}  // namespace
