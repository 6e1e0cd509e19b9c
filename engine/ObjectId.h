// Identity of a live engine object: a slot in the object table and the generation that
// slot had when the object took it. A stale id never resolves to a later object.
#pragma once

#include <cstdint>

namespace Engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no object

    bool IsNone() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace Engine
