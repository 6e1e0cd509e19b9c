// One save of a progress-sized record through the enciphered store, as the game does after
// every change: the JSON text, the Triple DES cipher, Base64 and the store's Set. Target: at
// most 20 microseconds on the main thread. A read back (Init) is timed beside it.
#include "framework/DataBase.h"

#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct BenchItem {
    std::int32_t id = 0;
    static constexpr auto Fields() { return std::tuple{TesselCommon::Field("id", &BenchItem::id)}; }
};

// The shape of the game's progress record, with 15 unlocked items.
class BenchProgress : public TesselCommon::DataBase<BenchProgress> {
public:
    static constexpr TesselCommon::DataAttribute DATA_ATTRIBUTE{"BenchProgress"};

    std::int64_t coin = 0;
    std::int64_t strength = 0;
    std::int64_t totalStrength = 0;
    std::vector<BenchItem> listItemUnlock;
    std::int32_t itemIdUsed = 0;
    std::int64_t bestHeightFt = 7;
    std::int32_t upgradeLiftingSpeed = 0;
    std::int32_t upgradeEarningScale = 0;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("coin", &BenchProgress::coin),
                          Field("strength", &BenchProgress::strength),
                          Field("totalStrength", &BenchProgress::totalStrength),
                          Field("listItemUnlock", &BenchProgress::listItemUnlock),
                          Field("itemIdUsed", &BenchProgress::itemIdUsed),
                          Field("bestHeightFt", &BenchProgress::bestHeightFt),
                          Field("upgradeLiftingSpeed", &BenchProgress::upgradeLiftingSpeed),
                          Field("upgradeEarningScale", &BenchProgress::upgradeEarningScale)};
    }
};

BenchProgress& SetUpProgress() {
    TesselCommon::DataBase<BenchProgress>::Init();
    BenchProgress& progress = *TesselCommon::DataBase<BenchProgress>::INSTANCE;
    for (int id = 0; id < 15; ++id) progress.listItemUnlock.push_back({id});
    progress.coin = 1234567890123;
    progress.strength = 98765;
    progress.totalStrength = 555555555;
    progress.itemIdUsed = 14;
    progress.bestHeightFt = 321;
    progress.upgradeLiftingSpeed = 12;
    progress.upgradeEarningScale = 9;
    return progress;
}

void BM_AntiCheatPrefSaveProgress(benchmark::State& state) {
    Engine::World world;
    BenchProgress& progress = SetUpProgress();
    for (auto _ : state) {
        // A real change each time, as after a lift, so the store's Set does its work.
        progress.strength += 17;
        TesselCommon::DataBase<BenchProgress>::Save();
    }
    state.counters["storedChars"] =
        static_cast<double>(world.GetPreferences().GetString("anticheat_BenchProgress").size());
}
BENCHMARK(BM_AntiCheatPrefSaveProgress)->Unit(benchmark::kMicrosecond);

void BM_AntiCheatPrefLoadProgress(benchmark::State& state) {
    Engine::World world;
    SetUpProgress();
    TesselCommon::DataBase<BenchProgress>::Save();
    for (auto _ : state) TesselCommon::DataBase<BenchProgress>::Init();
}
BENCHMARK(BM_AntiCheatPrefLoadProgress)->Unit(benchmark::kMicrosecond);

}  // namespace
