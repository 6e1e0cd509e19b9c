// Making the test program's JVM.
#include "tests/jni/TestJvm.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace Testing {

JavaVM* TestJvm::Get() {
    static std::once_flag once;
    static JavaVM* vm = nullptr;
    std::call_once(once, [] {
        std::string classPath = std::string("-Djava.class.path=") + LIFT_JNI_CLASS_PATH;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            // Misuse of JNI (a call with an exception pending, a wrong reference) ends the
            // run at once instead of going unnoticed.
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            // Few threads and a quick start: the tests run little Java.
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        const jint made = JNI_CreateJavaVM(&vm, &env, &args);
        if (made != JNI_OK) vm = nullptr;
    });
    if (!vm) ADD_FAILURE() << "expected a JVM from " << LIFT_JNI_CLASS_PATH << ", got none";
    return vm;
}

}  // namespace Testing
