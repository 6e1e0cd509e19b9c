// The main thread's share of a preference change: the Set itself plus the end-of-frame
// hand-off (a snapshot copy given to the writer thread), for a store of about 4 KB. The
// writer runs as in the game; its disk work happens on its own thread and is not counted.
#include "engine/IPreferenceBackend.h"
#include "engine/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// Keeps the last snapshot in memory, as a file back end would keep it on disk, so that the
// writer thread does real work (a copy) without the benchmark measuring a disk.
class MemoryBackend final : public Engine::IPreferenceBackend {
public:
    Engine::PreferenceSnapshot Load() override { return {}; }
    bool Write(const Engine::PreferenceSnapshot& snapshot) override {
        stored = snapshot;
        writes.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    std::atomic<int> writes{0};

private:
    Engine::PreferenceSnapshot stored;
};

// About 4 KB: a 2 KB enciphered progress record, settings flags and a few dozen small keys,
// roughly what the game keeps.
void FillStore(Engine::PreferenceStore& store) {
    store.SetString("anticheat_GameData", std::string(2048, 'Q'));
    for (int i = 0; i < 40; ++i)
        store.SetString(fmt::format("pref_key_{:02}", i), std::string(40, 'v'));
    store.SetInt("onMusic", 1);
    store.SetInt("onSound", 1);
    store.SetInt("onVibration", 1);
}

// Times one frame's change and hand-off, then lets the writer finish before the next one,
// as sixteen milliseconds between frames would: each hand-off finds the writer idle and
// has to wake it, the dearer case. `change` makes the frame's change.
template <typename Change>
void RunFrames(benchmark::State& state, Change change) {
    auto backend = std::make_unique<MemoryBackend>();
    MemoryBackend& written = *backend;
    Engine::PreferenceStore store(std::move(backend));
    FillStore(store);
    store.EndFrame();
    int handedOff = 1;
    for (auto _ : state) {
        while (written.writes.load(std::memory_order_relaxed) < handedOff)
            std::this_thread::yield();
        // The writer still files its result and goes back to sleep; a frame later it has.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        auto start = std::chrono::steady_clock::now();
        change(store);
        store.EndFrame();
        auto end = std::chrono::steady_clock::now();
        ++handedOff;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_PreferenceIntChangeAndHandOff(benchmark::State& state) {
    std::int32_t counter = 0;
    RunFrames(state,
              [&](Engine::PreferenceStore& store) { store.SetInt("pref_counter", ++counter); });
}
BENCHMARK(BM_PreferenceIntChangeAndHandOff)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The game's usual change: the enciphered progress record rewritten after a lift.
void BM_PreferenceRecordChangeAndHandOff(benchmark::State& state) {
    std::string record(2048, 'Q');
    std::size_t i = 0;
    RunFrames(state, [&](Engine::PreferenceStore& store) {
        record[i++ % record.size()] ^= 1;
        store.SetString("anticheat_GameData", record);
    });
}
BENCHMARK(BM_PreferenceRecordChangeAndHandOff)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
