// The optional settings of a tween: its ease, the clock it runs on and what to call when
// it completes. Written with designated initialisers at the call site:
//   tweens.Scale(body, glm::vec3(1.f), 0.3f, {.onComplete = [this] { ShowComplete(); }});
#pragma once

#include "engine/Ease.h"

#include <functional>

namespace Engine {

// Game time follows the time scale (a tween stands still at scale 0); real time does not.
enum class TimeMode { Game, Real };

struct TweenOptions {
    Ease ease = Ease::OutQuad;
    TimeMode timeMode = TimeMode::Game;
    // Runs once, on the main thread, in the frame the tween reaches its end value. Not run
    // for a tween that is stopped or whose target is destroyed.
    std::function<void()> onComplete;
};

}  // namespace Engine
