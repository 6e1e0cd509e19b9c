// String conversions across JNI.
#include "platform/jni/JniStrings.h"

#include "platform/jni/Utf16Text.h"

namespace Platform {

LocalRef<jstring> JniStrings::ToJava(JNIEnv* env, std::string_view text) {
    // JNI does not allow new strings to be made while an exception is pending. Returning here lets
    // a row of conversions stop at the first failure and keeps that first exception for the
    // caller.
    if (env->ExceptionCheck()) return {};
    const std::u16string utf16 = Utf16Text::FromUtf8(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed in UTF-16 units, so a NUL inside the text does not end it.
    return {env, env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                static_cast<jsize>(utf16.size()))};
}

std::string JniStrings::FromJava(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    // The region is copied into our own buffer, so there are no pinned characters to release
    // afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return Utf16Text::ToUtf8(utf16);
}

LocalRef<jobjectArray> JniStrings::ToJavaArray(JNIEnv* env, const std::vector<std::string>& texts) {
    if (env->ExceptionCheck()) return {};
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    if (!stringClass) return {};
    LocalRef<jobjectArray> array(
        env, env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass.Get(), nullptr));
    if (!array) return {};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The reference is dropped at the end of each pass, so a long array holds one element
        // reference at a time.
        LocalRef<jstring> element = ToJava(env, texts[i]);
        // A half-filled array is never handed out: it is released here and the exception stays
        // pending.
        if (!element) return {};
        env->SetObjectArrayElement(array.Get(), static_cast<jsize>(i), element.Get());
    }
    return array;
}

std::vector<std::string> JniStrings::FromJavaArray(JNIEnv* env, jobjectArray texts) {
    std::vector<std::string> out;
    if (!texts) return out;
    const jsize length = env->GetArrayLength(texts);
    out.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        LocalRef<jstring> element(env, static_cast<jstring>(env->GetObjectArrayElement(texts, i)));
        // A null element still adds an entry, so positions match the Java array.
        out.push_back(FromJava(env, element.Get()));
    }
    return out;
}

}  // namespace Platform
