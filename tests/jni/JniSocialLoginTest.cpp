// The social login through the Java bridge: the login's answers on the main thread, and an
// initialisation that throws in Java answered as a failed one.
#include "platform/jni/JniSocialLogin.h"

#include "tests/jni/JniTest.h"

#include <vector>

namespace Testing {
namespace {

using Engine::LogLevel;
using Platform::JniSocialLogin;

// Runs the login against a working Java class and against one that throws, with both callbacks
// recording into the fixture. Init() here registers them, counting completions and keeping each
// shown-or-hidden answer in order, while a flag remembers a callback off the main thread. Nothing
// is recorded until StepUntil() runs frames, so the tests check for silence first and for results
// after.
class JniSocialLoginTest : public JniTest {
protected:
    void Init(JniSocialLogin& login) {
        login.Init(
            [this] {
                offMainThread |= !OnMainThread();
                ++completes;
            },
            [this](bool isGameShown) {
                offMainThread |= !OnMainThread();
                hides.push_back(isGameShown);
            });
    }

    // A count and not a flag, so that a second completion would be noticed.
    int completes = 0;
    std::vector<bool> hides;
    bool offMainThread = false;
};

TEST_F(JniSocialLoginTest, TheLoginCoversAndUncoversTheGameOnTheMainThread) {
    JniSocialLogin login(vm, world);
    login.ActivateApp();
    EXPECT_EQ(log.Count(LogLevel::Warning, "SOCIAL: an app activation before the service"), 1);
    Init(login);
    EXPECT_EQ(completes, 0) << "never inside Init";
    ASSERT_TRUE(StepUntil([&] { return hides.size() == 2; }));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(login.IsInitialized());
    // Covered first, then shown again. The extra parentheses keep the macro from splitting its
    // arguments at the comma inside the braces.
    EXPECT_EQ(hides, (std::vector<bool>{false, true}));
    EXPECT_FALSE(offMainThread);
    login.ActivateApp();
    Init(login);
    EXPECT_EQ(log.Count(LogLevel::Warning, "SOCIAL: the service was initialised already"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(JniSocialLoginTest, AnInitialisationThatThrowsIsAnsweredAsFailed) {
    JniSocialLogin login(vm, world, "lift/bridge/test/ThrowingSocialLogin");
    Init(login);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "SOCIAL: the Java bridge's init threw "
                        "java.lang.UnsupportedOperationException: no login on "
                        "this device; answered as a failed initialisation"),
              1);
    // Completion is reported for a failed initialisation too; only IsInitialized() tells it from a
    // successful one.
    ASSERT_TRUE(StepUntil([&] { return completes == 1; }));
    EXPECT_FALSE(login.IsInitialized());
    EXPECT_TRUE(hides.empty());
    EXPECT_FALSE(offMainThread);
}

}  // namespace
}  // namespace Testing
