// One save of a progress-sized record through the enciphered store, as the game does after
// every change: the JSON text, the Triple DES cipher, Base64 and the store's Set. Target: at
// most 20 microseconds on the main thread. A read back (Init) is timed beside it.
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/GameData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// The game's progress record with 15 unlocked items.
Game::GameData& SetUpProgress() {
    Game::GameData::Init();
    Game::GameData& progress = *Game::GameData::INSTANCE;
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
    Game::GameData& progress = SetUpProgress();
    for (auto _ : state) {
        // A real change each time, as after a lift, so the store's Set does its work.
        progress.strength += 17;
        Game::GameData::Save();
    }
    state.counters["storedChars"] =
        static_cast<double>(world.GetPreferences().GetString("anticheat_GameData").size());
}
BENCHMARK(BM_AntiCheatPrefSaveProgress)->Unit(benchmark::kMicrosecond);

void BM_AntiCheatPrefLoadProgress(benchmark::State& state) {
    Engine::World world;
    SetUpProgress();
    Game::GameData::Save();
    for (auto _ : state) Game::GameData::Init();
}
BENCHMARK(BM_AntiCheatPrefLoadProgress)->Unit(benchmark::kMicrosecond);

}  // namespace
