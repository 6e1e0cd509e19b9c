// Cost of one bus push to components bound under its name (the table is copied on every
// push), and of binding and unbinding a component with a few handlers.
#include "framework/BaseEvent.h"
#include "framework/EventBehaviour.h"
#include "framework/EventManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>

namespace {

// Times event delivery and handler binding separately. The push benchmark binds a chosen number of
// listeners, then repeatedly pushes one event that reaches them through the name shared by event
// and handler. The other benchmark pushes nothing and repeatedly unbinds and rebinds a single
// listener.
class BenchCoinEvent : public TesselCommon::BaseEvent {
public:
    TESSEL_EVENT_TYPE(BenchCoinEvent, TesselCommon::EventAttribute("BENCH_COIN", true));
};

class BenchListener : public TesselCommon::EventBehaviour {
public:
    int received = 0;

    TESSEL_EVENT_HANDLER(BenchListener, EventCoin,
                         TesselCommon::EventAttribute("BENCH_COIN", true));
    void EventCoin(const BenchCoinEvent&) { ++received; }
    // Neither of these names is pushed here; they add to the work of binding.
    TESSEL_EVENT_HANDLER(BenchListener, EventOther,
                         TesselCommon::EventAttribute("BENCH_OTHER", true),
                         TesselCommon::EventAttribute("BENCH_MORE", true));
    void EventOther(const TesselCommon::BaseEvent&) { ++received; }
};

void BM_PushToBoundComponents(benchmark::State& state) {
    Engine::World world;
    for (int i = 0; i < state.range(0); ++i)
        world.CreateObject("listener").AddComponent<BenchListener>();
    // Built once outside the loop, so its construction is not timed.
    const BenchCoinEvent evt;
    for (auto _ : state) TesselCommon::EventManager::PushEvent(evt);
    state.counters["handlers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PushToBoundComponents)->Arg(1)->Arg(4)->Arg(32);

void BM_BindAndUnbindComponent(benchmark::State& state) {
    Engine::World world;
    auto& listener = *world.CreateObject("listener").AddComponent<BenchListener>();
    for (auto _ : state) {
        // Clearing comes first so that each pass ends with the listener bound again, ready for the
        // next.
        listener.ClearEvents();
        listener.LoadEvents();
    }
}
BENCHMARK(BM_BindAndUnbindComponent);

}  // namespace
