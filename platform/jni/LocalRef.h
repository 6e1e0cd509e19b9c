// A JNI local reference owned for a scope: deleted when it goes, so a loop over many Java
// objects never fills the frame's table of local references. The thread that made it only.
#pragma once

#include <jni.h>

#include <utility>

namespace Platform {

template <typename T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env(env), ref(ref) {}
    ~LocalRef() { Reset(); }
    LocalRef(LocalRef&& other) noexcept : env(other.env), ref(std::exchange(other.ref, nullptr)) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            Reset();
            env = other.env;
            ref = std::exchange(other.ref, nullptr);
        }
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T Get() const { return ref; }
    explicit operator bool() const { return ref != nullptr; }

private:
    void Reset() {
        if (ref) env->DeleteLocalRef(ref);
        ref = nullptr;
    }

    JNIEnv* env = nullptr;
    T ref = nullptr;
};

}  // namespace Platform
