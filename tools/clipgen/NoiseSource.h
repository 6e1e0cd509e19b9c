// White noise for synthesised sounds, from a fixed seed so that every rendering of a
// sound is the same.
#pragma once

#include <cstdint>

namespace ClipGen {

class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed = 0x2545F491u) : state(seed ? seed : 1u) {}

    // The next sample, evenly spread over -1..1.
    float Next() {
        // xorshift32: cheap, and its period is far longer than any sound we make.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t state;
};

}  // namespace ClipGen
