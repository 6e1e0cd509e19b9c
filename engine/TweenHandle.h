// Names one started tween or delayed call so that it can be stopped or asked about later;
// a handle to something already over is harmless.
#pragma once

#include <cstdint>

namespace Engine {

struct TweenHandle {
    std::uint64_t id = 0;  // 0: none
    bool IsNone() const { return id == 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

}  // namespace Engine
