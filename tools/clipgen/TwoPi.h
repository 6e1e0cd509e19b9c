// One full turn in radians, shared by the tone generators.
#pragma once

#include <numbers>

namespace ClipGen {

inline constexpr double TWO_PI = 2.0 * std::numbers::pi;

}  // namespace ClipGen
