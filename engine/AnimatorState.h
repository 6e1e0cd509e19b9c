// One state of an animation controller layer, as a builder declares it: the clip it plays
// (named like the state, "Armature|Lifting"), how long one pass lasts and what happens at
// its end.
#pragma once

#include <string>

namespace Engine {

struct AnimatorState {
    std::string name;
    // Seconds of one pass at speed 1; 0 makes a still pose whose time does not move.
    float length = 0.f;
    // A looping state starts over at its end; a non-looping one holds its last pose.
    bool loop = false;
    // Passes per second times length: 2 plays twice as fast. Not negative.
    float speed = 1.f;
    // For a non-looping state: the state of the same layer that follows it from its start
    // when it reaches its end. Empty: hold the last pose.
    std::string next;
};

}  // namespace Engine
