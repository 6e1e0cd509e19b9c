// The easing formulas (the usual polynomial, back and sine families).
#include "engine/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine {

float EvaluateEase(Ease ease, float t) noexcept {
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    if (t >= 1.f) return 1.f;
    const float u = 1.f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
        case Ease::OutBack: {
            // The customary overshoot constant: about 10 % past the end at its peak.
            constexpr float overshoot = 1.70158f;
            return 1.f - (overshoot + 1.f) * u * u * u + overshoot * u * u;
        }
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
    }
    return t;
}

}  // namespace Engine
