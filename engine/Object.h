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

    ObjectId GetId() const { return id; }

private:
    ObjectId id;
};

}  // namespace Engine
