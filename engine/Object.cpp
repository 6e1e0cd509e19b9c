// Object table registration.
#include "engine/Object.h"

#include "engine/ObjectTable.h"

namespace Engine {

Object::Object() : id(ObjectTable::Add(this)) {}
Object::~Object() {
    Retire();
}

void Object::Retire() noexcept {
    // Makes a second call harmless: after an early retirement, the destructor must not free the
    // slot again.
    if (id.IsNone()) return;
    ObjectTable::Remove(id);
    id = ObjectId{};
}

}  // namespace Engine
