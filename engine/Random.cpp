// The shared generator and its draws.
#include "engine/Random.h"

#include "engine/ProcessStatics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace Engine {
namespace {

// Made on first use, so a reset only has to forget it.
std::optional<std::mt19937_64> generator;
// The state of NewSeed's sequence once seeded; absent: seeds come from the clock.
std::optional<std::uint64_t> seedSequence;
// Kept across resets: it decides what a reset returns to.
std::optional<std::uint64_t> startSeed;

std::vector<std::function<void()>>& Followers() {
    static std::vector<std::function<void()>> followers;
    return followers;
}

const ProcessStatics::Registrar resetGenerator([] {
    if (startSeed) {
        Random::Seed(*startSeed);
        return;
    }
    generator.reset();
    seedSequence.reset();
});

std::mt19937_64& Generator() {
    if (!generator) generator.emplace(Random::NewSeed());
    return *generator;
}

// SplitMix64: consecutive states give well-mixed, unrelated seeds.
std::uint64_t NextSeed(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Steps of the float draw: 2^24 + 1 evenly spaced points from 0 to 1, so both ends are
// reachable and every step is exact in a float.
constexpr std::uint32_t FLOAT_STEPS = 1u << 24;

}  // namespace

float Random::Range(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::nanf("");
    const std::uint32_t k =
        std::uniform_int_distribution<std::uint32_t>(0, FLOAT_STEPS)(Generator());
    if (k == FLOAT_STEPS) return b;
    const float t = static_cast<float>(k) / static_cast<float>(FLOAT_STEPS);
    // Rounding may carry a + (b - a) * t a little past an end; keep it between them.
    return std::clamp(a + (b - a) * t, std::min(a, b), std::max(a, b));
}

std::int32_t Random::RangeInt(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<std::int32_t>(minInclusive, maxExclusive - 1)(Generator());
}

void Random::Seed(std::uint64_t seed) {
    generator.emplace(seed);
    // Apart from the shared generator's own seed, so a follower's draws are not a copy.
    seedSequence = ~seed;
    for (const auto& forget : Followers()) forget();
}

void Random::SetStartSeed(std::optional<std::uint64_t> seed) {
    startSeed = seed;
    if (seed) Seed(*seed);
}

Random::Follower::Follower(std::function<void()> forget) {
    Followers().push_back(std::move(forget));
}

std::uint64_t Random::NewSeed() {
    if (seedSequence) return NextSeed(*seedSequence);
    // 64 bits of the system's entropy: device ids are made from these too.
    std::random_device entropy;
    const std::uint64_t drawn = (std::uint64_t{entropy()} << 32) | entropy();
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(ticks) ^ drawn;
}

}  // namespace Engine
