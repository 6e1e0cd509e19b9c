// Names one started routine so that it can be stopped; stale handles are harmless.
#pragma once

#include <cstdint>

namespace Engine {

struct RoutineHandle {
    std::uint64_t id = 0;  // 0: none
    bool IsNone() const { return id == 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace Engine
