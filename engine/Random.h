// The engine's shared random numbers: one process-wide generator, seeded from the clock at
// the first start (and again when process-wide state is reset between tests), that a test
// or tool may seed for repeatable runs. Main thread only; the generator is not locked.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    // A float from `a` to `b` with both ends included; the ends may come in either order.
    // Every result lies between them. A NaN end gives NaN.
    static float Range(float a, float b);

    // An integer from `minInclusive` up to but not including `maxExclusive`; when the range
    // is empty (maxExclusive <= minInclusive) the answer is `minInclusive`.
    static std::int32_t RangeInt(std::int32_t minInclusive, std::int32_t maxExclusive);

    // Restarts the generator from `seed`: the same seed gives the same draws.
    static void Seed(std::uint64_t seed);

    // A fresh seed from the clock and the system's entropy source, for code that keeps a
    // generator of its own. Does not touch the shared generator.
    static std::uint64_t NewSeed();
};

}  // namespace Engine
