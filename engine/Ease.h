// Easing curves for tweens: each maps the linear progress of an animation (0 at its start,
// 1 at its end) to the fraction of the way its value has travelled.
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,  // the tween default: fast start, gentle landing
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,  // overshoots the end a little, then settles on it
    InOutSine,
};

// The eased fraction for progress `t`. Progress outside [0, 1] is clamped to it. Every curve
// gives exactly 0 at 0 and exactly 1 at 1; OutBack rises above 1 in between. A value that
// is not one of the enumerators (a bad cast from data) counts as Linear. Any thread.
float EvaluateEase(Ease ease, float t) noexcept;

}  // namespace Engine
