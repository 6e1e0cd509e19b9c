// The engine's shared random numbers: one process-wide generator, seeded from the clock at
// the first start (and again when process-wide state is reset between tests), that a test
// or tool may seed for repeatable runs; generators kept elsewhere take their seeds from
// NewSeed, so one seed replays them all. Main thread only; the generator is not locked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace Engine {

class Random {
public:
    // A float from `a` to `b` with both ends included; the ends may come in either order.
    // Every result lies between them. A NaN end gives NaN.
    static float Range(float a, float b);

    // An integer from `minInclusive` up to but not including `maxExclusive`; when the range
    // is empty (maxExclusive <= minInclusive) the answer is `minInclusive`.
    static std::int32_t RangeInt(std::int32_t minInclusive, std::int32_t maxExclusive);

    // Restarts the generator from `seed`, and the seeds NewSeed gives from then on, and
    // tells the followers to draw theirs anew: the same seed gives the same draws.
    static void Seed(std::uint64_t seed);

    // The seed every later start of process-wide state (each outermost World) restarts
    // from, as Seed does, so a test replays across the worlds it makes; nullopt (the
    // default) goes back to the clock at the next start. A seed also applies at once.
    static void SetStartSeed(std::optional<std::uint64_t> seed);

    // A seed for code that keeps a generator of its own: from the clock and the system's
    // entropy source, or, after Seed, the next of a sequence that seed fixes. Does not
    // touch the shared generator.
    static std::uint64_t NewSeed();

    // Generators kept elsewhere that took their seeds from NewSeed: keep one of these as a
    // static object beside such a generator; `forget` drops it so its next draw seeds it
    // anew. Seed calls every one.
    class Follower {
    public:
        explicit Follower(std::function<void()> forget);
    };
};

}  // namespace Engine
