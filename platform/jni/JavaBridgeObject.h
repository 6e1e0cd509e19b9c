// The Java object behind one native back end, held by a global reference: made from its
// class with the constructor (long owner), its methods called with the exception check
// after every call, dispose() called and the reference deleted at the end. A failure (a
// missing class or method, an exception thrown, a thread that cannot attach) is logged
// under the back end's tag and answered as no result; it never crashes. Main thread only.
#pragma once

#include "platform/jni/JniExceptions.h"
#include "platform/jni/JniThreads.h"

#include <jni.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Platform {

class JavaBridgeObject {
public:
    // `className` in JNI's form ("lift/bridge/AdMediationBridge"); `tag` starts the log
    // lines ("ADS").
    JavaBridgeObject(JavaVM* vm, std::string tag, const std::string& className, std::int64_t owner);
    ~JavaBridgeObject();
    JavaBridgeObject(const JavaBridgeObject&) = delete;
    JavaBridgeObject& operator=(const JavaBridgeObject&) = delete;

    bool IsValid() const { return object != nullptr; }
    // The calling thread's environment (attached when it was not); nullptr when none.
    JNIEnv* Env() const { return JniThreads::Attach(vm); }

    // Each calls the method `name` of `signature` with `args` and answers none (false for
    // CallVoid) when it could not. `failure` ends the log line: what the back end answers
    // instead ("answered as a display failure").
    template <typename... Args>
    bool CallVoid(const char* name, const char* signature, const char* failure, Args... args) {
        return Call(name, signature, failure,
                    [&](JNIEnv* env, jmethodID method) {
                        env->CallVoidMethod(object, method, args...);
                        return true;
                    })
            .has_value();
    }
    template <typename... Args>
    std::optional<bool> CallBoolean(const char* name, const char* signature, const char* failure,
                                    Args... args) {
        return Call(name, signature, failure, [&](JNIEnv* env, jmethodID method) {
            return env->CallBooleanMethod(object, method, args...) == JNI_TRUE;
        });
    }
    template <typename... Args>
    std::optional<int> CallInt(const char* name, const char* signature, const char* failure,
                               Args... args) {
        return Call(name, signature, failure, [&](JNIEnv* env, jmethodID method) {
            return static_cast<int>(env->CallIntMethod(object, method, args...));
        });
    }

private:
    // Runs `invoke` with the method's id; none when the object, the thread or the method is
    // missing, or when a Java exception is pending after the call (it is taken and logged).
    template <typename Invoke>
    auto Call(const char* name, const char* signature, const char* failure, Invoke&& invoke)
        -> std::optional<decltype(invoke(nullptr, nullptr))> {
        JNIEnv* env = object ? Env() : nullptr;
        if (!env) return std::nullopt;
        // A conversion of an argument that failed left its exception pending.
        if (LogThrown(env, name, failure)) return std::nullopt;
        const jmethodID method = Method(env, name, signature, failure);
        if (!method) return std::nullopt;
        auto result = invoke(env, method);
        if (LogThrown(env, name, failure)) return std::nullopt;
        return result;
    }
    jmethodID Method(JNIEnv* env, const char* name, const char* signature, const char* failure);
    // True when an exception was pending (it is taken and logged).
    bool LogThrown(JNIEnv* env, const char* name, const char* failure);

    JavaVM* vm;
    std::string tag;
    std::string className;
    jclass type = nullptr;     // global reference
    jobject object = nullptr;  // global reference
    std::map<std::string, jmethodID> methods;
};

}  // namespace Platform
