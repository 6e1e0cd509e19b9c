// The test program's one JVM (a process can make only one): made from the JDK's libjvm on
// first use, with the bridges' classes and the tests' own on its class path, and kept
// until the process ends. Any thread.
#pragma once

#include <jni.h>

namespace Testing {

class TestJvm {
public:
    // The JVM; the test fails (and answers nullptr) when it could not be made.
    static JavaVM* Get();
};

}  // namespace Testing
