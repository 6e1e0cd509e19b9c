// Strings and string arrays between C++ (UTF-8) and Java, converted through UTF-16 (see
// Utf16Text), never through JNI's modified UTF-8. A failed conversion into Java leaves
// the JVM's exception pending and answers an empty reference; the caller's exception
// check after its next call sees it. The thread that owns `env` only.
#pragma once

#include "platform/jni/LocalRef.h"

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class JniStrings {
public:
    static LocalRef<jstring> ToJava(JNIEnv* env, std::string_view text);
    // Empty for a null reference.
    static std::string FromJava(JNIEnv* env, jstring text);
    static LocalRef<jobjectArray> ToJavaArray(JNIEnv* env, const std::vector<std::string>& texts);
    // Empty for a null reference; a null element reads as an empty text.
    static std::vector<std::string> FromJavaArray(JNIEnv* env, jobjectArray texts);
};

}  // namespace Platform
