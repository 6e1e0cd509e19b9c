// An exponential fall from 1 towards 0, stepped one frame at a time: the fading of a
// tone's upper harmonics without a call to std::exp per frame.
#pragma once

#include <cmath>

namespace ClipGen {

class ExpDecay {
public:
    // Falls to 1/e after `seconds`.
    ExpDecay(double seconds, int sampleRate) : factor(std::exp(-1.0 / (seconds * sampleRate))) {}

    // The level now (1 at first); then moves on by one frame.
    double Next() {
        const double now = level;
        level *= factor;
        return now;
    }

private:
    double factor;
    double level = 1.0;
};

}  // namespace ClipGen
