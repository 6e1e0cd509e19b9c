// The SDL haptics: which rumble each request makes (none for the no-haptic kind the game
// asks for on every lift), and dropping requests with a log line where no device can
// rumble, as on a machine without a game pad.
#include "platform/desktop/SdlHaptics.h"

#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <limits>

namespace Engine {
namespace {

// Three of the four tests need no device: they hand a request to the static RumbleFor and check
// the optional rumble it answers, from no rumble at all to the limits on strength and length. The
// last test constructs an SdlHaptics and reads the recorded log to see what became of its
// requests. It changes the global log level, so it puts the old level back on both ways out, and
// it skips itself where a device is found.
TEST(SdlHapticsRumbleTest, TheNoHapticKindAndZeroStrengthMakeNoRumble) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is in the list because it compares false with everything: a check such as strength <= 0
    // would let it through.
    for (const HapticRequest& request :
         {HapticRequest{HapticKind::None, 1.f, 0.f}, HapticRequest{HapticKind::None, 1.f, 0.5f},
          HapticRequest{HapticKind::MediumImpact, 0.f, 0.f},
          HapticRequest{HapticKind::HeavyImpact, -1.f, 0.f},
          HapticRequest{HapticKind::LightImpact, nan, 0.f}})
        EXPECT_EQ(Platform::SdlHaptics::RumbleFor(request), std::nullopt)
            << ToString(request.kind) << " at strength " << request.strength;
}

TEST(SdlHapticsRumbleTest, ImpactsAreShortTapsThatGrowWithTheirWeight) {
    const auto light = Platform::SdlHaptics::RumbleFor({HapticKind::LightImpact});
    const auto medium = Platform::SdlHaptics::RumbleFor({HapticKind::MediumImpact});
    const auto heavy = Platform::SdlHaptics::RumbleFor({HapticKind::HeavyImpact});
    // The optionals are dereferenced below, so an absent rumble has to end the test here.
    ASSERT_TRUE(light && medium && heavy);
    EXPECT_LT(light->strength, medium->strength);
    EXPECT_LT(medium->strength, heavy->strength);
    EXPECT_LE(heavy->strength, 1.f);
    for (const auto& rumble : {*light, *medium, *heavy}) {
        EXPECT_GE(rumble.milliseconds, 10u);
        EXPECT_LE(rumble.milliseconds, 100u) << "an impact is a tap, not a buzz";
    }
    // These kinds must make some rumble; no order of strength is asked of them.
    for (HapticKind kind : {HapticKind::Selection, HapticKind::Success, HapticKind::Warning,
                            HapticKind::Failure, HapticKind::RigidImpact, HapticKind::SoftImpact})
        EXPECT_TRUE(Platform::SdlHaptics::RumbleFor({kind})) << ToString(kind);
}

TEST(SdlHapticsRumbleTest, TheRequestScalesStrengthAndSetsTheLengthWithinLimits) {
    const Platform::SdlHaptics::Rumble medium =
        *Platform::SdlHaptics::RumbleFor({HapticKind::MediumImpact});
    struct Case {
        float strength;
        float seconds;
        float expectedStrength;
        std::uint32_t expectedMilliseconds;
    };
    // Strength is capped at 1, so 3 gives the plain medium tap. Seconds become milliseconds, 0.25
    // giving 250, while zero, negative and NaN lengths keep the kind's own. 1e9 s is 1e12 ms, more
    // than 32 bits hold, so the cap must come before the conversion to an integer. 1e-6 s is 0.001
    // ms and is raised to 1 instead of becoming 0.
    const Case cases[] = {
        {0.5f, 0.f, medium.strength * 0.5f, medium.milliseconds},
        {3.f, 0.f, medium.strength, medium.milliseconds},
        {1.f, 0.25f, medium.strength, 250},
        {1.f, -2.f, medium.strength, medium.milliseconds},
        {1.f, std::numeric_limits<float>::quiet_NaN(), medium.strength, medium.milliseconds},
        {1.f, 1e9f, medium.strength, Platform::SdlHaptics::MAX_MILLISECONDS},
        {1.f, 1e-6f, medium.strength, 1},
    };
    for (const Case& c : cases) {
        const auto rumble =
            Platform::SdlHaptics::RumbleFor({HapticKind::MediumImpact, c.strength, c.seconds});
        ASSERT_TRUE(rumble) << "strength " << c.strength << ", " << c.seconds << " s";
        EXPECT_FLOAT_EQ(rumble->strength, c.expectedStrength) << "strength " << c.strength;
        EXPECT_EQ(rumble->milliseconds, c.expectedMilliseconds) << c.seconds << " s";
    }
}

TEST(SdlHapticsTest, WithoutADeviceLogsOnceAndDropsRequestsWithADebugLine) {
    const LogLevel level = Log::GetLevel();
    // The dropped requests are logged at Debug, so the level must allow it before they are made.
    Log::SetLevel(LogLevel::Debug);
    ::Testing::RecordingLogSink log;
    Platform::SdlHaptics haptics;
    if (haptics.IsSupported()) {
        Log::SetLevel(level);
        GTEST_SKIP() << "this machine has a haptic device";
    }
    EXPECT_EQ(log.Count(LogLevel::Info, "HAPTICS: no haptic device"), 1);
    // Taken after the start-up line, so the difference below counts what the two Vibrate calls
    // wrote and nothing else.
    const std::size_t linesAtStart = log.Lines().size();
    haptics.Vibrate({HapticKind::MediumImpact});
    haptics.Vibrate({HapticKind::None});
    Log::SetLevel(level);
    EXPECT_EQ(log.Count(LogLevel::Debug, "HAPTICS: "), 2);
    EXPECT_EQ(log.Count(LogLevel::Debug, "MediumImpact"), 1);
    EXPECT_EQ(log.Lines().size(), linesAtStart + 2);
    EXPECT_EQ(log.Count(LogLevel::Info, "HAPTICS: no haptic device"), 1)
        << "the device is looked for once";
}

}  // namespace
}  // namespace Engine
