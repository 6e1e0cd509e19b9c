// What a layer of an animation controller plays now: the renderer poses the rig from it and
// game code checks how far an animation has come.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

namespace Engine {

struct AnimatorStateInfo {
    // The state's name; empty when the layer has no state.
    std::string name;
    float length = 0.f;
    float speed = 1.f;
    bool loop = false;
    // Progress in passes since the state began: 0 at its start, 1 at its end. A looping
    // state keeps counting (2.25 is a quarter into its third pass); a non-looping one stops
    // at 1.
    float normalizedTime = 0.f;

    bool IsName(std::string_view stateName) const { return name == stateName; }
    // True once a non-looping state has reached its end; never for a looping one.
    bool IsFinished() const { return !loop && normalizedTime >= 1.f; }
    // Where to pose within the clip, 0 to 1: the part of the current pass for a looping
    // state, the progress itself otherwise.
    float GetClipPosition() const {
        return loop ? normalizedTime - std::floor(normalizedTime) : normalizedTime;
    }
};

}  // namespace Engine
