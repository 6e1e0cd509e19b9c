// The attribution service through the Java bridge: records handed to Java come back as
// taken, on the main thread, also those tracked before the start; the device id arrives
// once the library knows it; and a call from a thread the JVM does not know attaches it.
#include "platform/jni/JniAttribution.h"

#include "platform/jni/JniThreads.h"
#include "tests/jni/JniTest.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Testing {
namespace {

using Platform::JniAttribution;

class JniAttributionTest : public JniTest {
protected:
    void Record(JniAttribution& attribution) {
        attribution.SetOnTracked([this](const std::string& kind, const std::string& name) {
            offMainThread |= !OnMainThread();
            tracked.emplace_back(kind, name);
        });
    }

    std::vector<std::pair<std::string, std::string>> tracked;
    bool offMainThread = false;
};

TEST_F(JniAttributionTest, RecordsAndTheDeviceIdComeBackOnTheMainThread) {
    JniAttribution attribution(vm, world);
    Record(attribution);
    Engine::AttributionEvent purchase{"pur123",
                                      {{"item", "kettlebell"}, {"level", "7"}},
                                      {{"partner", "x"}},
                                      Engine::AttributionRevenue{4.99, "USD"}};
    attribution.TrackEvent(purchase);  // waits for the start
    EXPECT_EQ(attribution.GetDeviceId(), "") << "not known before the start";
    attribution.Start(
        {.appToken = "apptoken", .environment = Engine::AttributionEnvironment::Sandbox});
    attribution.TrackAdRevenue({"applovin_max_sdk", {0.0015, "USD"}, {{"unit", "rewarded-unit"}}});
    attribution.Flush();
    ASSERT_TRUE(StepUntil([&] { return tracked.size() == 2; }));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"event", "pur123"}, {"ad_revenue", "applovin_max_sdk"}};
    EXPECT_EQ(tracked, expected);
    EXPECT_FALSE(offMainThread);
    const std::string id = attribution.GetDeviceId();
    EXPECT_EQ(id.size(), 36u) << "expected a UUID, got '" << id << "'";

    // Another installation of the same app answers the same id.
    JniAttribution again(vm, world);
    again.Start({.appToken = "apptoken"});
    ASSERT_TRUE(StepUntil([&] { return !again.GetDeviceId().empty(); }));
    EXPECT_EQ(again.GetDeviceId(), id);
}

TEST_F(JniAttributionTest, ACallFromAThreadTheJvmDoesNotKnowAttachesIt) {
    JniAttribution attribution(vm, world);
    Record(attribution);
    const int attachedBefore = Platform::JniThreads::GetAttachCount();
    std::thread native([&] {
        attribution.Start({.appToken = "apptoken"});
        attribution.TrackEvent({"lvl001"});
    });
    native.join();
    EXPECT_EQ(Platform::JniThreads::GetAttachCount(), attachedBefore + 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    ASSERT_TRUE(StepUntil([&] { return tracked.size() == 1; }));
    EXPECT_EQ(tracked[0].second, "lvl001");
    EXPECT_FALSE(offMainThread);
}

}  // namespace
}  // namespace Testing
