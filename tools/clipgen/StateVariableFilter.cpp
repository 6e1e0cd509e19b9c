// Chamberlin's state-variable filter.
#include "tools/clipgen/StateVariableFilter.h"

#include <cmath>
#include <numbers>

namespace ClipGen {

void StateVariableFilter::SetCutoff(float hz, float sampleRate) {
    coefficient = 2.f * std::sin(std::numbers::pi_v<float> * hz / sampleRate);
}

StateVariableFilter::Output StateVariableFilter::Process(float in) {
    // Each output feeds the next: low takes the previous call's band, high takes the new low, and
    // band changes last, so the order matters.
    low += coefficient * band;
    const float high = in - low - damping * band;
    band += coefficient * high;
    return {low, band, high};
}

}  // namespace ClipGen
