// The ad-mediation service through the Java bridge, in the JDK's JVM: a rewarded ad played
// to its reward with every callback on the main thread, Java exceptions answered as
// failures, and answers that come after the back end is gone dropped.
#include "platform/jni/JniAdMediation.h"

#include "platform/jni/LocalRef.h"
#include "tests/jni/JniTest.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {
namespace {

using Engine::AdFormat;
using Engine::LogLevel;
using Platform::JniAdMediation;

// Each test builds a back end on the fixture's JVM and world, hands it callbacks, then alternates
// between calling it and stepping frames. Record() makes callbacks that write into `calls`, and
// Came() turns that record into a condition for StepUntil(), since answers only arrive while the
// world steps. The tests then compare the order of the names, the data that came with them and the
// log lines. Other Java class names given to the constructor stand in for the working bridge where
// a failure or a late answer is wanted.
constexpr const char* UNIT = "rewarded-unit";

// The callbacks as they came, by name, and whether any came off the main thread or
// inside the call that caused it.
struct Calls {
    // In order of arrival with repeats kept, so comparing the whole list also finds a callback
    // that came twice or out of turn.
    std::vector<std::string> names;
    std::vector<Engine::AdInfo> rewards;
    std::vector<Engine::AdError> errors;
    bool offMainThread = false;
};

class JniAdMediationTest : public JniTest {
protected:
    // The callbacks hold the fixture's `this`, so the fixture has to outlive the back end; it
    // does, as each back end is a local of the test body. `note` is copied into every lambda and
    // stays valid after this function returns.
    Engine::AdMediationCallbacks Record() {
        auto note = [this](const char* name) {
            // Once true it stays true: a later callback on the right thread can't hide an earlier
            // one on the wrong thread.
            calls.offMainThread |= !OnMainThread();
            calls.names.push_back(name);
        };
        Engine::AdMediationCallbacks c;
        c.onSdkInitialized = [=] { note("initialized"); };
        c.onAdLoaded = [=](AdFormat, const Engine::AdInfo&) { note("loaded"); };
        c.onAdLoadFailed = [=, this](AdFormat, const std::string&, const Engine::AdError& e) {
            note("loadFailed");
            calls.errors.push_back(e);
        };
        c.onAdDisplayed = [=](AdFormat, const Engine::AdInfo&) { note("displayed"); };
        c.onAdDisplayFailed = [=, this](AdFormat, const Engine::AdInfo&, const Engine::AdError& e) {
            note("displayFailed");
            calls.errors.push_back(e);
        };
        c.onAdHidden = [=](AdFormat, const Engine::AdInfo&) { note("hidden"); };
        c.onAdReceivedReward = [=, this](const Engine::AdInfo& info) {
            note("reward");
            calls.rewards.push_back(info);
        };
        c.onAdRevenuePaid = [=](AdFormat, const Engine::AdInfo&) { note("revenuePaid"); };
        return c;
    }

    // Says that the callback came at least once, not how often; the comparisons with `expected`
    // settle the count.
    bool Came(const std::string& name) const {
        for (const std::string& n : calls.names)
            if (n == name) return true;
        return false;
    }

    Calls calls;
};

TEST_F(JniAdMediationTest, ARewardedAdGrantsItsRewardOnTheMainThread) {
    JniAdMediation ads(vm, world);
    ads.SetCallbacks(Record());
    ads.SetSdkKey("test-key");
    ads.Initialize();
    ASSERT_TRUE(StepUntil([&] { return Came("initialized"); }));
    ads.LoadAd(AdFormat::Rewarded, UNIT);
    ASSERT_TRUE(StepUntil([&] { return Came("loaded"); }));
    EXPECT_TRUE(ads.IsAdReady(AdFormat::Rewarded, UNIT));
    // Same unit, other format: readiness belongs to the pair, not to the unit's name alone.
    EXPECT_FALSE(ads.IsAdReady(AdFormat::Interstitial, UNIT));

    // A placement beyond ASCII, with a NUL and a character past U+FFFF, comes back as it
    // went: JNI's modified UTF-8 would have changed both.
    const std::string placement("boost \xF0\x9F\x92\xAA \xC3\xBC\0end", 17);
    // The length 17 above counts bytes: 6 for "boost ", 4 for the emoji, 1 space, 2 for the
    // u-umlaut, 1 NUL and 3 for "end". Without it the string would stop at the NUL. `before` is
    // taken so that a callback made inside ShowAd would show as a larger count.
    const std::size_t before = calls.names.size();
    ads.ShowAd(AdFormat::Rewarded, UNIT, placement, "");
    EXPECT_EQ(calls.names.size(), before) << "never inside the call";
    // "hidden" is the last name expected, so once it is there the whole sequence can be compared.
    ASSERT_TRUE(StepUntil([&] { return Came("hidden"); }));

    const std::vector<std::string> expected{"initialized", "loaded", "displayed",
                                            "revenuePaid", "reward", "hidden"};
    EXPECT_EQ(calls.names, expected);
    EXPECT_FALSE(calls.offMainThread);
    // Stops the test on a wrong count, because the lines below index the first reward.
    ASSERT_EQ(calls.rewards.size(), 1u);
    EXPECT_EQ(calls.rewards[0].adUnitIdentifier, UNIT);
    EXPECT_EQ(calls.rewards[0].format, "REWARDED");
    EXPECT_EQ(calls.rewards[0].networkName, "JavaTestNetwork");
    EXPECT_EQ(calls.rewards[0].placement, placement);
    EXPECT_FALSE(ads.IsAdReady(AdFormat::Rewarded, UNIT)) << "a shown ad is used up";
}

TEST_F(JniAdMediationTest, AJavaExceptionInABridgedCallIsLoggedAndAnsweredAsAFailure) {
    JniAdMediation ads(vm, world, "lift/bridge/test/ThrowingAdMediation");
    ads.SetCallbacks(Record());
    ads.LoadAd(AdFormat::Rewarded, UNIT);
    EXPECT_FALSE(ads.IsAdReady(AdFormat::Rewarded, UNIT));
    ads.ShowAd(AdFormat::Rewarded, UNIT, "boost", "");
    // No frame has been stepped yet, so neither the load's failure nor the show's may have reached
    // the callbacks, though both are logged already.
    EXPECT_TRUE(calls.names.empty()) << "the failures are answered in a later frame";
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "ADS: the Java bridge's loadAd threw "
                        "java.lang.IllegalStateException: the test library is "
                        "broken; answered as a load failure"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error, "ADS: the Java bridge's isAdReady threw"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "ADS: the Java bridge's showAd threw"), 1);

    // The exceptions were cleared: the bridge goes on working.
    ads.Initialize();
    // Waiting for "initialized" also waits for the two earlier failures, if answers keep the order
    // of their calls; the list below checks that order.
    ASSERT_TRUE(StepUntil([&] { return Came("initialized"); }));
    const std::vector<std::string> expected{"loadFailed", "displayFailed", "initialized"};
    EXPECT_EQ(calls.names, expected);
    EXPECT_FALSE(calls.offMainThread);
    // The loop can't pass by being empty: each failure callback notes its name and stores its
    // error together, and the names above hold two failures.
    for (const Engine::AdError& error : calls.errors) {
        EXPECT_EQ(error.code, JniAdMediation::JAVA_EXCEPTION);
        EXPECT_EQ(error.name, JniAdMediation::JAVA_EXCEPTION_NAME);
    }
}

TEST_F(JniAdMediationTest, AMissingBridgeClassLeavesTheServiceOffAndAnswersFailures) {
    JniAdMediation ads(vm, world, "lift/bridge/NoSuchBridge");
    // Logged by the constructor itself, before any call is made on the service.
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "ADS: the Java bridge lift/bridge/NoSuchBridge could not "
                        "be made (java.lang.NoClassDefFoundError"),
              1);
    ads.SetCallbacks(Record());
    ads.LoadAd(AdFormat::Interstitial, "unit");
    EXPECT_FALSE(ads.IsAdReady(AdFormat::Interstitial, "unit"));
    ASSERT_TRUE(StepUntil([&] { return Came("loadFailed"); }));
    EXPECT_EQ(calls.errors.at(0).code, JniAdMediation::JAVA_EXCEPTION);
}

TEST_F(JniAdMediationTest, ACallbackAfterTheBackEndIsDestroyedIsDropped) {
    bool called = false;
    Engine::AdMediationCallbacks c;
    // Captures a local by reference; `called` is declared before `ads` and so is destroyed after
    // it.
    c.onSdkInitialized = [&called] { called = true; };

    // Queued already when the back end goes: the frame that runs it drops it.
    auto ads = std::make_unique<JniAdMediation>(vm, world);
    ads->SetCallbacks(c);
    ads->Initialize();
    // Waits without stepping, so the answer stays in the queue. StepUntil() would run it here, and
    // the case of a queued answer losing its back end would never arise.
    ASSERT_TRUE(WaitForPostedWork());
    ads.reset();
    world.Step(0.02f);
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count(LogLevel::Info, "arrived after its back end was destroyed; dropped"), 1);

    // Sent by a Java thread after the back end went: never queued.
    ads = std::make_unique<JniAdMediation>(vm, world, "lift/bridge/test/LateAdMediation");
    ads->SetCallbacks(c);
    ads->Initialize();
    // The back end has to be gone before answerLate is called below; the other way round the event
    // would have a living receiver.
    ads.reset();
    JNIEnv* env = Env();
    Platform::LocalRef<jclass> late(env, env->FindClass("lift/bridge/test/LateAdMediation"));
    ASSERT_TRUE(late);
    env->CallStaticVoidMethod(late.Get(), env->GetStaticMethodID(late.Get(), "answerLate", "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    // Tells the two drops apart: above, the work was queued and dropped by the frame that ran it;
    // here nothing may reach the queue at all.
    EXPECT_TRUE(world.GetMainThreadQueue().IsEmpty());
    world.Step(0.02f);
    EXPECT_FALSE(called);
    // The message is matched in two pieces, leaving out the part between them that names the back
    // end.
    EXPECT_EQ(log.Count(LogLevel::Info, "JNI: event 'initialized' for back end"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "which is gone, dropped"), 1);
}

}  // namespace
}  // namespace Testing
