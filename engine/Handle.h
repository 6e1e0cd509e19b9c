// Weak handle to a GameObject or Component. It reads as absent once its object has been
// destroyed (or when it was never set); dereferencing an absent handle throws
// MissingObjectError, never undefined behaviour. Main thread only.
#pragma once

#include "engine/MissingObjectError.h"
#include "engine/Object.h"
#include "engine/ObjectTable.h"

#include <concepts>
#include <typeinfo>

namespace Engine {

[[noreturn]] void ThrowMissingObject(const std::type_info& type);

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : pointer(object), id(object ? object->GetId() : ObjectId{}) {}
    template <typename U>
    requires std::derived_from<U, T> Handle(const Handle<U>& other)
        : pointer(other.Get()), id(other.Get() ? other.GetId() : ObjectId{}) {}

    // The object, or nullptr when it is absent.
    T* Get() const noexcept { return ObjectTable::Resolve(id) ? pointer : nullptr; }
    bool IsAlive() const noexcept { return ObjectTable::Resolve(id) != nullptr; }
    explicit operator bool() const noexcept { return IsAlive(); }

    // The object; throws MissingObjectError when it is absent.
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }

    ObjectId GetId() const noexcept { return id; }
    void Reset() noexcept { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) noexcept { return a.id == b.id; }
    friend bool operator==(const Handle& a, std::nullptr_t) noexcept { return !a.IsAlive(); }

private:
    T& Checked() const {
        T* object = Get();
        if (!object) ThrowMissingObject(typeid(T));
        return *object;
    }

    T* pointer = nullptr;
    ObjectId id;
};

}  // namespace Engine
