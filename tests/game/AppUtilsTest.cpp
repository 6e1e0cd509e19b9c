// The game's utilities: number texts, draws, clock forms, Elo, flags, positions.
#include "game/AppUtils.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/MissingObjectError.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "framework/AntiCheatPref.h"
#include "sdk/AppUtils.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Game {
namespace {

using Engine::LogLevel;
using TesselCommon::AntiCheatPref;

// Sample size for the chance checks. Their tolerance of DRAWS / 20 is 250 hits, about eight
// standard deviations for a chance of 25 or 30 percent, so a fair generator stays well inside it.
constexpr int DRAWS = 5000;

// gtest builds a new fixture for each test, so versions, preferences and log lines set by one test
// don't reach the next. The AppUtils calls take no world; a test changes the state through the
// world member and the static calls see it.
class AppUtilsTest : public ::testing::Test {
protected:
    ::Testing::RecordingLogSink log;
    ::Testing::TestSeed seed;  // the chance checks count draws
    // Declared last, so it is built after the log and the seed and destroyed before them; both are
    // in place for the world's whole life.
    Engine::World world;
};

// --- number texts

struct TextCase {
    std::int64_t number;
    const char* text;
};

// A unit begins once the number has six digits in the unit below: 100000 gives 100K and 100000000
// gives 100M. The rest is cut, not rounded, so 99999999 stays 99999K. B is the largest unit and
// its digits keep growing. Negative numbers are written out in full, which also covers the
// smallest int64, whose negation would overflow.
TEST_F(AppUtilsTest, FormatSortNumberTable) {
    const TextCase cases[] = {
        {0, "0"},
        {-5, "-5"},
        {-123456789, "-123456789"},
        {99999, "99999"},
        {100000, "100K"},
        {123456, "123K"},
        {99999999, "99999K"},
        {100000000, "100M"},
        {123456789, "123M"},
        {99999999999, "99999M"},
        {100000000000, "100B"},
        {1500000000000, "1500B"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036B"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(AppUtils::FormatSortNumber(c.number), c.text) << "for " << c.number;
}

// The same cut, but each unit begins ten times earlier, at five digits: 9999 is written out, 10000
// becomes 10K and 10000000 becomes 10M. Negative numbers again stay in full, as -99999 shows.
TEST_F(AppUtilsTest, FormatSortNumber2Table) {
    const TextCase cases[] = {
        {-5, "-5"},
        {-99999, "-99999"},
        {9999, "9999"},
        {10000, "10K"},
        {9999999, "9999K"},
        {10000000, "10M"},
        {9999999999, "9999M"},
        {10000000000, "10B"},
        {1500000000000, "1500B"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(AppUtils::FormatSortNumber2(c.number), c.text) << "for " << c.number;
}

TEST_F(AppUtilsTest, FormatNumberAndSignTables) {
    const TextCase plain[] = {{0, "0"}, {7, "7"}, {-12, "-12"}, {1234567890123, "1234567890123"}};
    for (const TextCase& c : plain)
        EXPECT_EQ(AppUtils::FormatNumber(c.number), c.text) << "for " << c.number;
    // An int converts equally well to int64 and to double, so the choice of overload has to be
    // settled by the declarations. The double form would give 42.00 here.
    EXPECT_EQ(AppUtils::FormatNumber(42), "42") << "an int reads as an integer, not a double";

    // Zero counts as positive and gets a plus. A negative number already carries its sign from the
    // plain text, so nothing is put before it.
    const TextCase signs[] = {
        {0, "+0"},
        {5, "+5"},
        {-12, "-12"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const TextCase& c : signs)
        EXPECT_EQ(AppUtils::FormatNumberSign(c.number), c.text) << "for " << c.number;
}

// The rounding follows the decimal digits a reader sees, not the exact binary value. 2.675 is held
// as slightly less than 2.675 and 1.005 as slightly less than 1.005, so plain printf rounding
// would give 2.67 and 1.00. 0.125 is exact in binary, a true tie, and goes away from zero on both
// sides. A negative number that rounds to zero loses its sign: -0.004 reads 0.00.
TEST_F(AppUtilsTest, FormatNumberOfDoubleHasTwoDecimalsRoundedHalfAway) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.00"},
        {2.5, "2.50"},
        {1234.5678, "1234.57"},
        {2.675, "2.68"},
        {1.005, "1.01"},
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {0.005, "0.01"},
        {0.0049, "0.00"},
        {-0.004, "0.00"},
        {-1.5, "-1.50"},
        {999.995, "1000.00"},
        {1e20, "100000000000000000000.00"},
        {1e-300, "0.00"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(AppUtils::FormatNumber(number), text) << "for " << number;
    // Values that are not finite have no decimals to round and come out as words.
    EXPECT_EQ(AppUtils::FormatNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(AppUtils::FormatNumber(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST_F(AppUtilsTest, AppVersionIsTheSecondField) {
    // Fields after the second don't matter, and spaces around the number are accepted: the field "
    // 3 " of the last case reads as 3.
    const std::pair<const char*, int> good[] = {
        {"1.12.0", 12}, {"1.7", 7}, {"2.0.9.1", 0}, {"1. 3 .4", 3}};
    for (const auto& [version, expected] : good) {
        world.GetApplication().SetVersion(version);
        EXPECT_EQ(AppUtils::GetAppVersion(), expected) << version;
    }
    // The two failures have different types: no second field at all is out_of_range, while a
    // second field that isn't wholly a number is invalid_argument. 1.2a belongs to the latter, so
    // a parse that stops at the first bad character is not enough.
    world.GetApplication().SetVersion("17");
    EXPECT_THROW(AppUtils::GetAppVersion(), std::out_of_range);
    for (const char* version : {"1.x", "1.", "1..2", "1.2a"}) {
        world.GetApplication().SetVersion(version);
        EXPECT_THROW(AppUtils::GetAppVersion(), std::invalid_argument) << version;
    }
}

// --- numbers

TEST_F(AppUtilsTest, TruncateToInt64CutsTowardZeroAndHoldsAtTheRange) {
    using Limits = std::numeric_limits<std::int64_t>;
    // The largest float below 2^63. Floats between 2^62 and 2^63 lie 2^39 = 549755813888 apart,
    // which gives the 9223371487098961920 expected below; it is the last value that converts
    // without being held at the limit.
    const float belowTop = std::nextafter(9223372036854775808.f, 0.f);  // 2^63 - 2^39
    // A plain cast of a float outside the int64 range, or of NaN, is undefined in C++, so these
    // rows pin the chosen results: the nearer limit, and 0 for NaN. The range is lopsided: 2^63 is
    // one too large for int64 and becomes the maximum, while -2^63 fits exactly.
    const struct {
        float value;
        std::int64_t expected;
    } cases[] = {
        {0.f, 0},
        {-0.f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {16777217.f, 16777216},  // as the float holds it
        {belowTop, 9223371487098961920},
        {-belowTop, -9223371487098961920},
        {9223372036854775808.f, Limits::max()},
        {-9223372036854775808.f, Limits::min()},
        {std::numeric_limits<float>::max(), Limits::max()},
        {std::numeric_limits<float>::lowest(), Limits::min()},
        {std::numeric_limits<float>::infinity(), Limits::max()},
        {-std::numeric_limits<float>::infinity(), Limits::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppUtils::TruncateToInt64(c.value), c.expected)
            << "expected " << c.expected << " for " << c.value;
}

TEST_F(AppUtilsTest, LogWritesInfoAndLogErrorWritesTwoErrorLines) {
    AppUtils::Log("hello");
    EXPECT_EQ(log.Count(LogLevel::Info, "hello"), 1);
    try {
        try {
            throw std::out_of_range("inner");
        } catch (...) {
            // throw_with_nested stores the exception being handled, so it has to run inside this
            // catch block for "inner" to travel within "outer".
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception& e) {
        AppUtils::LogError(e);
    }
    // Only error lines are collected, in the order they were logged: first the outer message
    // alone, then a line that also names the nested exception's type and text.
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    // An ASSERT, because the lines below index both elements and must not run on a shorter list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "outer");
    EXPECT_NE(errors[1].find("std::out_of_range: inner"), std::string::npos) << errors[1];
}

// --- chance

TEST_F(AppUtilsTest, RandomIntIsHalfOpen) {
    std::map<int, int> seen;
    for (int i = 0; i < DRAWS; ++i) {
        // The upper bound is left out, so a range one wide has a single possible result.
        EXPECT_EQ(AppUtils::RandomInt(3, 4), 3);
        ++seen[AppUtils::RandomInt(-1, 2)];
    }
    // The map is sorted by key, so three distinct keys with -1 first and 1 last mean that -1, 0
    // and 1 were all drawn and 2 was not.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.begin()->first, -1);
    EXPECT_EQ(seen.rbegin()->first, 1);
    // Equal bounds would be an empty half-open range, yet they give the bound itself; only
    // reversed bounds are refused.
    EXPECT_EQ(AppUtils::RandomInt(5, 5), 5);
    EXPECT_THROW(AppUtils::RandomInt(5, 4), std::invalid_argument);
}

TEST_F(AppUtilsTest, RandomFloatAndOccurrenceStayInRange) {
    for (int i = 0; i < DRAWS; ++i) {
        const float v = AppUtils::RandomFloat(-2.f, 2.f);
        // Unlike the integer draw, the float draw may return its upper bound. ASSERT stops at the
        // first bad draw instead of reporting thousands.
        ASSERT_TRUE(v >= -2.f && v <= 2.f) << v;
        ASSERT_FALSE(AppUtils::isOccurrence(0.f)) << "a draw is never below 0";
        ASSERT_TRUE(AppUtils::isOccurrence(100.5f)) << "every draw is below 100.5";
    }
    int hits = 0;
    // The chance is in percent: 25 should hit about 1250 times in 5000 draws, and 1000 to 1500 is
    // accepted.
    for (int i = 0; i < DRAWS; ++i) hits += AppUtils::isOccurrence(25.f) ? 1 : 0;
    EXPECT_NEAR(hits, DRAWS / 4, DRAWS / 20);
}

TEST_F(AppUtilsTest, WeightedDrawNeverChoosesAZeroWeight) {
    // The result is an index into the weights. With a leading zero weight, even a draw at the very
    // bottom of the range must pass over index 0.
    const std::vector<float> zeroFirst{0.f, 100.f};
    const std::vector<float> zeroMiddle{30.f, 0.f, 70.f};
    std::map<int, int> seen;
    for (int i = 0; i < DRAWS; ++i) {
        ASSERT_EQ(AppUtils::RandomWithProbably(zeroFirst), 1);
        ++seen[AppUtils::RandomWithProbably(zeroMiddle)];
    }
    // count is used because seen[1] would insert the key it asks about. The other two weights
    // should come up about 1500 and 3500 times, each within 250.
    EXPECT_EQ(seen.count(1), 0u);
    EXPECT_NEAR(seen[0], DRAWS * 3 / 10, DRAWS / 20);
    EXPECT_NEAR(seen[2], DRAWS * 7 / 10, DRAWS / 20);
}

TEST_F(AppUtilsTest, WeightedDrawWithoutAMatchGivesZero) {
    // An empty list and a draw that matches no weight both give 0, the same value as choosing the
    // first entry, so a caller can't tell these cases apart from the result.
    EXPECT_EQ(AppUtils::RandomWithProbably({}), 0);
    const std::vector<float> zeros{0.f, 0.f};
    const std::vector<float> tiny{0.05f, 0.f};
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(AppUtils::RandomWithProbably(zeros), 0);
        EXPECT_EQ(AppUtils::RandomWithProbably(tiny), 0);
    }
}

TEST_F(AppUtilsTest, OneSeedReplaysEveryKindOfDraw) {
    // Thirteen values in a fixed order: four integers, one float and eight shuffled elements. The
    // integers stay below 2^20, which a float holds exactly, so the cast can't hide a difference
    // between two runs.
    const auto draws = [] {
        std::vector<float> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<float>(AppUtils::RandomInt(0, 1 << 20)));
        out.push_back(AppUtils::RandomFloat(0.f, 1.f));
        std::vector<float> order{1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f};
        AppUtils::Shuffle(order);
        out.insert(out.end(), order.begin(), order.end());
        return out;
    };
    Engine::Random::Seed(99);
    const std::vector<float> first = draws();
    // Seeding again must rewind every kind of draw; a shuffle or float draw with a generator of
    // its own would carry on from its earlier state and break the exact comparison.
    Engine::Random::Seed(99);
    EXPECT_EQ(draws(), first) << "expected the same integers, float and order after the same seed";
}

TEST_F(AppUtilsTest, ShuffleKeepsTheElementsAndReachesEveryOrder) {
    std::vector<int> empty, one{9};
    AppUtils::Shuffle(empty);
    AppUtils::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{9});

    // Three distinct elements have 3! = 6 orders, so 600 shuffles give about 100 of each. The
    // floor of 50 is more than five standard deviations lower, yet a shuffle that strongly favours
    // some orders falls below it.
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> v{1, 2, 3};
        AppUtils::Shuffle(v);
        ++orders[v];
    }
    EXPECT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) {
        EXPECT_TRUE(
            std::is_permutation(order.begin(), order.end(), std::vector<int>{1, 2, 3}.begin()));
        EXPECT_GT(count, 50) << "each order about a sixth of the time";
    }
}

// --- clock

struct InstantCase {
    double unixMs;
    // The UTC date as the digits yyyymmdd.
    std::int32_t dateInt;
    // Hours times 100 plus minutes, so leading zeros vanish: 09:07 is 907 and midnight is 0.
    std::int32_t timeInt;
    // Whole seconds in 32 bits. 2^31 seconds, reached in January 2038, wraps to the smallest
    // int32, while the date and time forms of the same instant stay right.
    std::int32_t seconds;
};

TEST_F(AppUtilsTest, ClockFormsAtFixedInstants) {
    // The second and third instants are one millisecond apart across the end of a leap day, so a
    // form that rounds instead of cutting would already show the first of March.
    const InstantCase cases[] = {
        {1741165620123.0, 20250305, 907, 1741165620},   // 2025-03-05T09:07:00.123Z
        {1709251199999.0, 20240229, 2359, 1709251199},  // 2024-02-29T23:59:59.999Z
        {1709251200000.0, 20240301, 0, 1709251200},     // 2024-03-01T00:00:00.000Z
        {0.0, 19700101, 0, 0},
        {2147483648000.0, 20380119, 314,
         std::numeric_limits<std::int32_t>::min()},  // wraps in 32 bits
    };
    for (const InstantCase& c : cases) {
        // The clock is replaced for each case, so all four forms read the same fixed instant
        // instead of the real time.
        Tessel::AppUtils::SetClockSource([&] { return c.unixMs; });
        EXPECT_EQ(AppUtils::CurrentTimeMiliseconds(), static_cast<std::int64_t>(c.unixMs))
            << c.unixMs;
        EXPECT_EQ(AppUtils::CurrentTimeSeconds(), c.seconds) << c.unixMs;
        EXPECT_EQ(AppUtils::CurrentDateInt(), c.dateInt) << c.unixMs;
        EXPECT_EQ(AppUtils::CurrentTimeInt(), c.timeInt) << c.unixMs;
    }
}

// --- Elo

TEST_F(AppUtilsTest, EloAtEqualAndUnequalRatings) {
    EXPECT_FLOAT_EQ(AppUtils::GetProbabilityWinning(1500.f, 1500.f), 0.5f);
    // The result is the new rating, not the change: 1500 + 32 * (1 - 0.5) = 1516 for a win and
    // 1500 - 32 * 0.5 = 1484 for a loss.
    EXPECT_FLOAT_EQ(AppUtils::GetEloEarns(1500.f, 1500.f, 32.f, true), 1516.f);
    EXPECT_FLOAT_EQ(AppUtils::GetEloEarns(1500.f, 1500.f, 32.f, false), 1484.f);
    // 400 points ahead: 10 to 1.
    EXPECT_FLOAT_EQ(AppUtils::GetProbabilityWinning(1900.f, 1500.f), 10.f / 11.f);
    EXPECT_FLOAT_EQ(AppUtils::GetProbabilityWinning(1500.f, 1900.f), 1.f / 11.f);
    // An underdog's win pays more: the expected chance is 1/11, so 22 * (1 - 1/11) = 20 points are
    // added.
    EXPECT_FLOAT_EQ(AppUtils::GetEloEarns(1500.f, 1900.f, 22.f, true), 1520.f);
}

// --- flags and device

TEST_F(AppUtilsTest, FlagsAreStoredEnciphered) {
    EXPECT_FALSE(AppUtils::GetRemoveAds());
    EXPECT_FALSE(AppUtils::IsRated());
    AppUtils::SetRemoveAds();
    // One call both sets the rated flag and stores the number of stars, as the checks below read
    // back.
    AppUtils::Rate(4);
    EXPECT_TRUE(AppUtils::GetRemoveAds());
    EXPECT_TRUE(AppUtils::IsRated());
    EXPECT_EQ(AntiCheatPref::GetInt(AppUtils::PREF_RATE_STAR, 0), 4);
    // Read past the cipher, straight from the store, where the key carries the prefix
    // anticheat_pref_. The check for a non-empty text matters: an empty one would also differ from
    // "1" and prove nothing.
    const std::string stored = world.GetPreferences().GetString("anticheat_pref_remove_ads");
    EXPECT_FALSE(stored.empty());
    EXPECT_NE(stored, "1") << "the flag is not in the clear";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AppUtilsTest, FlagIsOnlyOnForOne) {
    // The flag is compared with 1, not tested for being non-zero.
    AntiCheatPref::SetInt(AppUtils::PREF_REMOVE_ADS, 2);
    EXPECT_FALSE(AppUtils::GetRemoveAds());
}

TEST_F(AppUtilsTest, DamagedFlagIsLoggedOnceKeptAsideAndReadsAsNotSet) {
    // Written through the same class but as text, so the stored entry is in place while its
    // content is no number.
    AntiCheatPref::SetString(AppUtils::PREF_RATED, "yes");
    // The raw text is taken before the first read, because that read moves the damage aside and
    // the copy under .bad is compared with it.
    const std::string damaged = world.GetPreferences().GetString("anticheat_pref_rated");
    EXPECT_FALSE(AppUtils::IsRated());
    // The second read must also give false, without adding another error line.
    EXPECT_FALSE(AppUtils::IsRated());
    EXPECT_EQ(log.Count(LogLevel::Error, "PREFS: "), 1);
    EXPECT_EQ(world.GetPreferences().GetString("anticheat_pref_rated.bad"), damaged);
    // A damaged flag doesn't block later writes: rating again makes it read as set.
    AppUtils::Rate(5);
    EXPECT_TRUE(AppUtils::IsRated());
}

TEST_F(AppUtilsTest, InternetIsAvailableUnlessNotReachable) {
    using Engine::NetworkReachability;
    const std::pair<NetworkReachability, bool> cases[] = {
        {NetworkReachability::NotReachable, false},
        {NetworkReachability::ViaCarrier, true},
        {NetworkReachability::ViaLocalArea, true},
    };
    for (const auto& [reachability, available] : cases) {
        world.GetApplication().SetInternetReachability(reachability);
        EXPECT_EQ(AppUtils::InternetAvaiable(), available);
    }
}

// --- positions: a half-size screen (540 x 960) under the 1080 x 1920 canvas, so one canvas
// unit is half a pixel, and a main camera 10 units in front of the origin.

class AppUtilsPositionTest : public ::testing::Test {
protected:
    AppUtilsPositionTest() : world(Options()) {
        canvas = world.CreateObject("Canvas").AddComponent<Engine::Canvas>();
        Engine::GameObject& cameraObject = world.CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
        cameraObject.GetTransform().SetPosition({0.f, 1.f, -10.f});
        camera = cameraObject.AddComponent<Engine::Camera>();
    }
    // Static because it runs in the constructor's initialiser list, before the fixture's own
    // members exist.
    static Engine::WorldOptions Options() {
        Engine::WorldOptions options;
        options.screenSize = {540.f, 960.f};
        return options;
    }

    Engine::World world;
    Engine::Canvas* canvas = nullptr;
    Engine::Camera* camera = nullptr;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f);
    EXPECT_NEAR(actual.y, expected.y, 1e-2f);
    EXPECT_NEAR(actual.z, expected.z, 1e-2f);
}

TEST_F(AppUtilsPositionTest, ViewportScreenAndWorldMeetOnTheCanvas) {
    // Three quarters across, a quarter up: 270 right of and 480 below the canvas centre.
    ExpectNear(AppUtils::ViewportToCanvasPosition(canvas, {0.75f, 0.25f, 3.f}),
               {270.f, -480.f, 0.f});
    // The same point in pixels: 0.75 * 540 = 405 and 0.25 * 960 = 240. From the screen centre
    // (270, 480) that is (135, -240), doubled to canvas units.
    ExpectNear(AppUtils::ScreenToCanvasPosition(canvas, {405.f, 240.f, 0.f}), {270.f, -480.f, 0.f});
    // Depth 10 from a camera at z = -10 puts the point on the plane z = 0; projecting it back must
    // give the same canvas position.
    const glm::vec3 scenePoint = camera->ViewportToWorldPoint({0.75f, 0.25f, 10.f});
    ExpectNear(AppUtils::WorldToCanvasPosition(canvas, scenePoint), {270.f, -480.f, 0.f});
    ExpectNear(AppUtils::WorldToCanvasPosition(canvas, {0.f, 1.f, 5.f}), {0.f, 0.f, 0.f});

    // The UI world position that covers the point: canvas units from the lower left.
    const glm::vec2 ui = AppUtils::WorldToUISpace(canvas, scenePoint);
    // Measured from the lower left corner instead of the centre: 540 + 270 = 810 and 960 - 480 =
    // 480.
    EXPECT_NEAR(ui.x, 810.f, 1e-2f);
    EXPECT_NEAR(ui.y, 480.f, 1e-2f);
    Engine::GameObject& marker = world.CreateObject("marker", &canvas->GetTransform());
    marker.GetTransform().MakeRect();
    // A real object placed at that position must cover the scene point, so its pixel is compared
    // with the one the camera gives.
    marker.GetTransform().SetPosition({ui, 0.f});
    const glm::vec2 onScreen =
        canvas->CanvasToScreen(glm::vec2(marker.GetTransform().GetPosition()));
    EXPECT_NEAR(onScreen.x, camera->WorldToScreenPoint(scenePoint).x, 1e-2f);
    EXPECT_NEAR(onScreen.y, camera->WorldToScreenPoint(scenePoint).y, 1e-2f);
}

TEST_F(AppUtilsPositionTest, MissingCameraOrCanvasIsAMissingObjectError) {
    EXPECT_THROW(AppUtils::ViewportToCanvasPosition(nullptr, {}), Engine::MissingObjectError);

    Engine::GameObject& hidden = world.CreateObject("hidden");
    // Switched off before the canvas is added, so the canvas exists but has never been laid out;
    // that counts as missing, like null.
    hidden.SetActive(false);
    Engine::Canvas* notLaidOut = hidden.AddComponent<Engine::Canvas>();
    EXPECT_THROW(AppUtils::ScreenToCanvasPosition(notLaidOut, {}), Engine::MissingObjectError);

    world.Destroy(camera->GetGameObject());
    // Destroy takes effect at the end of a frame, so a step is needed before the camera is gone.
    // The canvas is still good here, which leaves the camera as the cause of the errors.
    world.Step(0.f);
    EXPECT_THROW(AppUtils::WorldToCanvasPosition(canvas, {}), Engine::MissingObjectError);
    EXPECT_THROW(AppUtils::WorldToUISpace(canvas, {}), Engine::MissingObjectError);
}

// --- objects

TEST_F(AppUtilsTest, RemoveAllChildDestroysEveryChildAtTheEndOfTheFrame) {
    Engine::GameObject& bag = world.CreateObject("bag");
    for (const char* name : {"a", "b", "c"}) world.CreateObject(name, &bag.GetTransform());
    // Hangs under "b", the child at index 1, to show that a removed child takes its own children
    // with it.
    world.CreateObject("grandchild", bag.GetTransform().GetChild(1));
    AppUtils::RemoveAllChild(&bag);
    EXPECT_EQ(bag.GetTransform().GetChildCount(), 3) << "children stay until the end of the frame";
    world.Step(0.f);
    EXPECT_EQ(bag.GetTransform().GetChildCount(), 0);
    EXPECT_EQ(world.Find("grandchild"), nullptr);
    EXPECT_EQ(world.Find("bag"), &bag);
    EXPECT_THROW(AppUtils::RemoveAllChild(nullptr), Engine::MissingObjectError);
}

}  // namespace
}  // namespace Game
