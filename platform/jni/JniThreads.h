// The JNI environment of the calling thread. A thread the JVM does not know (one of ours,
// or the phone's native main thread) is attached on its first call and detached when it
// ends, so a back end may call into Java from any thread that has to. Any thread.
#pragma once

#include <jni.h>

namespace Platform {

class JniThreads {
public:
    // The calling thread's environment in `vm`, attached when it was not; nullptr when the
    // attach failed (logged).
    static JNIEnv* Attach(JavaVM* vm);
    // How many threads this process attached so far (tests check that a call from a new
    // thread attached it).
    static int GetAttachCount();
};

}  // namespace Platform
