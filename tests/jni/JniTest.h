// The fixture of the bridge tests: the process's JVM, a world whose frames the test steps
// until the bridge's answers have arrived (each step first waits for posted work, so the
// loop follows the Java threads' events; its limit only stops a hang), and the log.
#pragma once

#include "engine/MainThreadQueue.h"
#include "engine/World.h"
#include "tests/jni/TestJvm.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <functional>
#include <thread>

namespace Testing {

class JniTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(vm, nullptr); }

    // Steps frames until `done`; false when it never came.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            world.GetMainThreadQueue().WaitForWork(std::chrono::milliseconds(50));
            world.Step(0.02f);
        }
        return done();
    }

    // Blocks until a Java thread posted work, without running it; false when none came.
    bool WaitForPostedWork() {
        for (int i = 0; i < 200 && world.GetMainThreadQueue().IsEmpty(); ++i)
            world.GetMainThreadQueue().WaitForWork(std::chrono::milliseconds(50));
        return !world.GetMainThreadQueue().IsEmpty();
    }

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }

    JNIEnv* Env() {
        void* env = nullptr;
        vm->GetEnv(&env, JNI_VERSION_1_6);
        return static_cast<JNIEnv*>(env);
    }

    RecordingLogSink log;
    Engine::World world;
    JavaVM* vm = TestJvm::Get();
    const std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace Testing
