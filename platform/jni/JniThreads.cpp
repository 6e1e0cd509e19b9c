// Attaching threads to the JVM, and detaching them at their end.
#include "platform/jni/JniThreads.h"

#include "engine/Log.h"

#include <atomic>

namespace Platform {
namespace {

std::atomic<int> attachCount{0};

// Detaches its thread at the thread's end, when this code attached it.
struct Detacher {
    JavaVM* vm = nullptr;
    ~Detacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local Detacher detacher;

}  // namespace

JNIEnv* JniThreads::Attach(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        Engine::Log::Error("JNI: the JVM refused this thread's environment (code {})", state);
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("lift-native"), nullptr};
    if (vm->AttachCurrentThread(&env, &args) != JNI_OK) {
        Engine::Log::Error("JNI: this thread could not be attached to the JVM; the call fails");
        return nullptr;
    }
    detacher.vm = vm;
    attachCount.fetch_add(1, std::memory_order_relaxed);
    return static_cast<JNIEnv*>(env);
}

int JniThreads::GetAttachCount() {
    return attachCount.load(std::memory_order_relaxed);
}

}  // namespace Platform
