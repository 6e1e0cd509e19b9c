// The process-wide table that weak handles resolve through. Every GameObject and Component
// takes a slot when constructed and frees it when destroyed; a freed slot's generation is
// bumped, so handles to the old object read as absent. Main thread only.
#pragma once

#include "engine/ObjectId.h"

namespace Engine {

class Object;

class ObjectTable {
public:
    static ObjectId Add(Object* object);
    static void Remove(ObjectId id);
    // The object the id names, or nullptr once that object is gone.
    static Object* Resolve(ObjectId id) noexcept;
    // Live objects in the table (for leak checks in tests).
    static int LiveCount() noexcept;
};

}  // namespace Engine
