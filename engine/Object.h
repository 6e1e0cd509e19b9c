// Base of everything a weak handle can refer to (scene objects and components). It owns
// the object's slot in the object table for exactly its lifetime.
#pragma once

#include "engine/ObjectId.h"

namespace Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // None once the object is retired.
    ObjectId GetId() const { return id; }

private:
    friend class World;

    // Frees the slot ahead of the object's destruction: handles read as absent from now on,
    // while the memory stays until the World releases a whole batch of destroyed objects.
    void Retire() noexcept;

    ObjectId id;
};

}  // namespace Engine
