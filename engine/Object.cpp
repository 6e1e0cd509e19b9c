// Object table registration.
#include "engine/Object.h"

#include "engine/ObjectTable.h"

namespace Engine {

Object::Object() : id(ObjectTable::Add(this)) {}
Object::~Object() { ObjectTable::Remove(id); }

}  // namespace Engine
