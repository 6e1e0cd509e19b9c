// Attack, decay and release of a synthesised note.
#include "tools/clipgen/Envelope.h"

#include <algorithm>
#include <cmath>

namespace ClipGen {
namespace {

// 0 at 0, 1 at 1, flat at both ends: ramps made with it have no corner to hear.
double SmoothStep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

}  // namespace

float Envelope::At(double t, double length) const {
    if (!(t >= 0.0) || t >= length) return 0.f;
    const double rise = attack > 0.f ? SmoothStep(t / attack) : 1.0;
    const double fall = decay > 0.f && t > attack ? std::exp(-(t - attack) / decay) : 1.0;
    const double fade = release > 0.f ? SmoothStep((length - t) / release) : 1.0;
    return static_cast<float>(rise * fall * fade);
}

}  // namespace ClipGen
