// Taking and describing pending Java exceptions.
#include "platform/jni/JniExceptions.h"

#include "platform/jni/JniStrings.h"
#include "platform/jni/LocalRef.h"

namespace Platform {

std::optional<std::string> JniExceptions::Take(JNIEnv* env) {
    if (!env->ExceptionCheck()) return std::nullopt;
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    std::string description = "a Java exception";
    LocalRef<jclass> type(env, env->GetObjectClass(thrown.Get()));
    const jmethodID toString = env->GetMethodID(type.Get(), "toString", "()Ljava/lang/String;");
    if (toString) {
        LocalRef<jstring> text(env,
                               static_cast<jstring>(env->CallObjectMethod(thrown.Get(), toString)));
        if (!env->ExceptionCheck() && text) description = JniStrings::FromJava(env, text.Get());
    }
    // Describing it may itself have thrown (out of memory, a toString that throws).
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        description += " (its description failed)";
    }
    return description;
}

}  // namespace Platform
