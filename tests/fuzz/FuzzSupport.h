// What every fuzz target shares: a log that swallows its lines (the targets log on most
// inputs, and printing them would cost more than the parsing), resources from memory, and
// a world that plays the same way on every run.
#pragma once

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "sdk/AppUtils.h"
#include "tests/support/MemoryResources.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Fuzz {

class QuietLog final : public Engine::ILogSink {
public:
    QuietLog() { Engine::Log::SetSink(this); }
    void Write(Engine::LogLevel, std::string_view line) override { bytes += line.size(); }
    std::size_t bytes = 0;
};

using ::Testing::MemoryResources;

// Makes the game in `world` play the same way on every run of one input: the engine's shared
// random numbers start from one seed, and the SDK's wall clock is the engine's clock from a
// fixed date. Coverage that followed the real clock or a fresh seed would make the inputs
// the fuzzer tries next differ from run to run. Call after the world is made (it resets
// both); it ends with the world.
inline void MakeRepeatable(Engine::World& world) {
    constexpr double JANUARY_1_2026_MS = 1767225600000.0;
    Engine::Random::Seed(1);
    const Engine::Clock& clock = world.GetClock();
    Tessel::AppUtils::SetClockSource(
        [&clock] { return JANUARY_1_2026_MS + clock.GetRealtimeSinceStartup() * 1000.0; });
}

}  // namespace Fuzz
