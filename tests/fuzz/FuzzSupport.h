// What every fuzz target shares: a log that swallows its lines (the targets log on most
// inputs, and printing them would cost more than the parsing) but counts the warnings and
// errors, resources from memory, a world that plays the same way on every run, and the
// way a target reports a broken promise.
#pragma once

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "sdk/AppUtils.h"
#include "tests/support/MemoryResources.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Fuzz {

// The counts let an oracle ask whether a refusal was told: an input the code turns down
// must leave a line that says why.
class QuietLog final : public Engine::ILogSink {
public:
    QuietLog() { Engine::Log::SetSink(this); }
    void Write(Engine::LogLevel level, std::string_view line) override {
        bytes += line.size();
        if (level == Engine::LogLevel::Warning) ++warnings;
        if (level == Engine::LogLevel::Error) ++errors;
    }
    std::atomic<std::size_t> bytes = 0, warnings = 0, errors = 0;
};

// A promise the target checks is broken: says which on stderr, where libFuzzer's report
// shows it above the input, and stops as a crash does, so the input is kept.
[[noreturn]] inline void Fault(std::string_view target, std::string_view what) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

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
