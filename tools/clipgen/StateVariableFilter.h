// A two-pole filter giving low-, band- and high-pass outputs at once, whose cutoff may
// change every sample (for sweeps such as a rising whoosh).
#pragma once

namespace ClipGen {

class StateVariableFilter {
public:
    struct Output {
        float low;
        float band;
        float high;
    };

    // `damping` from about 0.2 (rings at the cutoff) to 2 (no peak at all).
    explicit StateVariableFilter(float damping = 1.f) : damping(damping) {}

    // Sets the cutoff in Hz. Stable for cutoffs up to about a sixth of the sample rate.
    void SetCutoff(float hz, float sampleRate);
    // Filters one input sample.
    Output Process(float in);

private:
    float damping;
    float coefficient = 0.f;
    float low = 0.f;
    float band = 0.f;
};

}  // namespace ClipGen
