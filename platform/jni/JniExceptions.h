// The check after every call into Java: a pending Java exception is taken (cleared, so
// the thread may call Java again) and described, for the caller's log line and its
// failure answer. The thread that owns `env` only.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace Platform {

class JniExceptions {
public:
    // None when no exception is pending; else its description ("java.lang.Illegal...:
    // message"), with the exception cleared.
    static std::optional<std::string> Take(JNIEnv* env);
};

}  // namespace Platform
