// The SDK configuration: its defaults and the reader of the "tessel-service" resource.
#include "sdk/TesselConfig.h"

#include "engine/IResourceReader.h"
#include "engine/World.h"
#include "platform/local/FileResourceReader.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace Tessel {
namespace {

using Engine::LogLevel;

// Resources held in memory, by exact path.
class MemoryResourceReader final : public Engine::IResourceReader {
public:
    explicit MemoryResourceReader(std::map<std::string, std::string> files)
        : files(std::move(files)) {}
    // A missing path gives nullopt, which differs from a file that is there but empty. The path is
    // copied to a string because this map cannot look up a string_view.
    std::optional<std::string> Read(std::string_view path) override {
        auto it = files.find(std::string(path));
        if (it == files.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> files;
};

// The world is optional so that a test decides when one starts, or runs with none. The
// configuration is one static object, so what a test reads stays in `TesselConfig::CONFIG` until
// the next world.
class TesselConfigTest : public ::testing::Test {
protected:
    // Starts a world whose resources hold `text` as "tessel-service" (none when absent)
    // and reads it.
    const TesselConfig& Read(std::optional<std::string> text) {
        std::map<std::string, std::string> files;
        if (text) files["tessel-service"] = *text;
        Engine::WorldOptions options;
        options.resourceReader = std::make_unique<MemoryResourceReader>(std::move(files));
        // emplace ends the previous world before it builds the new one, so a second Read in a test
        // starts from the defaults again and not from the values of the first.
        world.emplace(std::move(options));
        // Has to follow the start of the world, since the resource is read through the running
        // world's reader.
        TesselConfig::RuntimeInit();
        // A reference to the static object, not a copy: after another Read, an earlier result
        // shows the new values.
        return TesselConfig::CONFIG;
    }

    // Errors count too, so a test that expects 0 also rules out anything worse than a warning.
    int Warnings() const { return log.Count(LogLevel::Warning) + log.Count(LogLevel::Error); }

    ::Testing::RecordingLogSink log;
    std::optional<Engine::World> world;
};

TEST_F(TesselConfigTest, DefaultsAreTheDocumentedOnes) {
    // The test itself reads no resource here; it looks at the values a new world leaves in place.
    Engine::World w;
    const TesselConfig& c = TesselConfig::CONFIG;
    EXPECT_EQ(c.tesselAppId, -1);
    EXPECT_FALSE(c.freeAds);
    EXPECT_EQ(c.admobAppId, "");
    EXPECT_EQ(c.admobBanner, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(c.admobInterstitial, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(c.admobRewarded, "ca-app-pub-3940256099942544/5224354917");
    for (const std::string* s :
         {&c.maxBannerBottom, &c.maxBannerTop, &c.maxInterstitial, &c.maxRewarded,
          &c.adjustAppToken, &c.adjustEventShowInterstitial, &c.adjustEventShowRewarded,
          &c.adjustEventCompleteRewarded, &c.adjustEventTokenIAP})
        EXPECT_EQ(*s, "");
}

TEST_F(TesselConfigTest, MissingOrEmptyResourceKeepsDefaultsSilently) {
    EXPECT_EQ(Read(std::nullopt), TesselConfig{});
    EXPECT_EQ(Read(""), TesselConfig{});
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(TesselConfigTest, EveryFieldIsReadInAnyLetterCase) {
    // The keys mix upper and lower case, and the last line has no line end, so the reader has to
    // take an unfinished last line as well.
    const TesselConfig& c = Read(
        "TESSELAPPID=12\n"
        "freeads=TRUE\n"
        "admobAppId=a1\nadmobBanner=a2\nadmobInterstitial=a3\nadmobRewarded=a4\n"
        "MaxSdkKey=k\nmaxBannerBottom=b1\nmaxBannerTop=b2\nmaxInterstitial=b3\nmaxRewarded=b4\n"
        "adjustAppToken=t0\nadjustEventShowInterstitial=t1\nadjustEventShowRewarded=t2\n"
        "adjustEventCompleteRewarded=t3\nADJUSTEVENTTOKENIAP=t4");
    EXPECT_EQ(c.tesselAppId, 12);
    EXPECT_TRUE(c.freeAds);
    // Pairs each string field with a value of its own, so a key stored in the wrong field shows up
    // as a mismatch.
    const std::pair<const std::string*, const char*> strings[] = {
        {&c.admobAppId, "a1"},
        {&c.admobBanner, "a2"},
        {&c.admobInterstitial, "a3"},
        {&c.admobRewarded, "a4"},
        {&c.maxSdkKey, "k"},
        {&c.maxBannerBottom, "b1"},
        {&c.maxBannerTop, "b2"},
        {&c.maxInterstitial, "b3"},
        {&c.maxRewarded, "b4"},
        {&c.adjustAppToken, "t0"},
        {&c.adjustEventShowInterstitial, "t1"},
        {&c.adjustEventShowRewarded, "t2"},
        {&c.adjustEventCompleteRewarded, "t3"},
        {&c.adjustEventTokenIAP, "t4"}};
    for (const auto& [field, expected] : strings) EXPECT_EQ(*field, expected);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(TesselConfigTest, CrLfLineEndsReadLikeLineFeeds) {
    const std::string lf = "tesselAppId=7\nfreeAds=true\nmaxRewarded=unit-r\nadmobBanner=\n";
    // Both results are copies on purpose. Held as references they would be the same object after
    // the second Read, and the comparison would prove nothing.
    const TesselConfig withLf = Read(lf);
    const TesselConfig withCrLf =
        Read("tesselAppId=7\r\nfreeAds=true\r\nmaxRewarded=unit-r\r\nadmobBanner=\r\n");
    EXPECT_EQ(withCrLf, withLf);
    EXPECT_EQ(withCrLf.tesselAppId, 7);
    EXPECT_EQ(withCrLf.maxRewarded, "unit-r");
    // The default of this field is not empty, so "" can only come from the line itself.
    EXPECT_EQ(withCrLf.admobBanner, "") << "an empty value is a value";
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(TesselConfigTest, SpacesAroundKeyAndValueAreRemoved) {
    // Both spaces and tabs are trimmed, at the line's start and end and on either side of the
    // equal sign.
    const TesselConfig& c = Read("  tesselAppId \t=  42  \n\tmaxInterstitial =  unit i  \n");
    EXPECT_EQ(c.tesselAppId, 42);
    EXPECT_EQ(c.maxInterstitial, "unit i") << "inner spaces stay";
}

TEST_F(TesselConfigTest, LineWithTwoEqualSignsIsSkippedAndReadingGoesOn) {
    const TesselConfig& c = Read("maxSdkKey=abc=def\ntesselAppId=3\n");
    // Compared with a fresh object instead of a literal, so the test does not depend on what the
    // default key is.
    EXPECT_EQ(c.maxSdkKey, TesselConfig{}.maxSdkKey);
    EXPECT_EQ(c.tesselAppId, 3);
    // Lines are counted from 1, and the skipped line is named by its number.
    EXPECT_EQ(log.Count(LogLevel::Warning, "line 1"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "def"), 0) << "values are never shown";
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(TesselConfigTest, BlankLinesAreSkippedSilently) {
    // The third line holds only spaces and a carriage return and still counts as blank.
    EXPECT_EQ(Read("\n\n  \r\ntesselAppId=5\n\n").tesselAppId, 5);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(TesselConfigTest, UnknownKeyChangesNothingButCountsAsGiven) {
    // A misspelt key leaves the whole configuration equal to the defaults, and the warning names
    // the key to help find the mistake.
    EXPECT_EQ(Read("maxInterstitail=x\n"), TesselConfig{});
    EXPECT_EQ(log.Count(LogLevel::Warning, "'maxInterstitail' names no setting"), 1);
    // It is in the key map: giving it again ends the reading.
    const TesselConfig& c = Read("extra=1\ntesselAppId=4\nextra=2\nfreeAds=true\n");
    EXPECT_EQ(c.tesselAppId, 4);
    EXPECT_FALSE(c.freeAds);
}

TEST_F(TesselConfigTest, RepeatedKeyStopsReadingThere) {
    const TesselConfig& c = Read("tesselAppId=9\nfreeAds=true\nfreeAds=false\nmaxRewarded=r\n");
    EXPECT_EQ(c.tesselAppId, 9);
    EXPECT_TRUE(c.freeAds) << "a later line cannot override an earlier key";
    EXPECT_EQ(c.maxRewarded, "") << "lines after the repeat are not read";
    EXPECT_EQ(log.Count(LogLevel::Warning, "line 3 gives 'freeAds' a second time"), 1);
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(TesselConfigTest, AFieldNamedAgainInAnotherCaseKeepsTheFirstLinesValue) {
    const TesselConfig& c = Read("freeAds=true\nFREEADS=false\nmaxRewarded=r\n");
    EXPECT_TRUE(c.freeAds) << "the first line wins";
    EXPECT_EQ(c.maxRewarded, "r") << "two keys, not a repeat: the reading goes on";
    EXPECT_EQ(log.Count(LogLevel::Warning, "line 2: 'FREEADS' names 'freeAds' again"), 1);
    EXPECT_EQ(Warnings(), 1);
    // Counts add up over the whole test, so the lines of the first reading are dropped before the
    // second.
    log.Clear();
    const TesselConfig& d = Read("tesselAppId=5\nTESSELAPPID=x\nmaxRewarded=r\n");
    EXPECT_EQ(d.tesselAppId, 5);
    EXPECT_EQ(d.maxRewarded, "")
        << "a value that does not convert stops the reading, repeat or not";
    EXPECT_EQ(log.Count(LogLevel::Warning, "line 2: the value of 'TESSELAPPID' is not a decimal"),
              1);
}

struct ValueCase {
    const char* line;
    // Whether the value converts, and so whether the lines after it are read.
    bool accepted;
};

TEST_F(TesselConfigTest, TypedValuesConvertOrStopReadingAtTheirLine) {
    const ValueCase cases[] = {
        {"tesselAppId=-7", true},
        {"tesselAppId=+12", true},
        {"tesselAppId=0", true},
        {"tesselAppId=2147483647", true},
        {"tesselAppId=", false},
        {"tesselAppId=12a", false},
        {"tesselAppId=1.5", false},
        {"tesselAppId=0x10", false},
        {"tesselAppId=2147483648", false},
        {"tesselAppId=+-1", false},
        {"tesselAppId=1 2", false},
        {"freeAds=FaLsE", true},
        {"freeAds=tRuE", true},
        {"freeAds=", false},
        {"freeAds=yes", false},
        {"freeAds=1", false},
        {"freeAds=truee", false},
    };
    for (const ValueCase& vc : cases) {
        log.Clear();
        const TesselConfig& c =
            Read(std::string("maxBannerTop=before\n") + vc.line + "\nmaxBannerBottom=after\n");
        EXPECT_EQ(c.maxBannerTop, "before") << vc.line;
        EXPECT_EQ(c.maxBannerBottom, vc.accepted ? "after" : "") << vc.line;
        if (!vc.accepted) {
            // A refused value leaves its field at the default; no part of it is stored, such as
            // the 12 of "12a".
            EXPECT_EQ(c.tesselAppId, -1) << vc.line;
            EXPECT_FALSE(c.freeAds) << vc.line;
        }
        EXPECT_EQ(Warnings(), vc.accepted ? 0 : 1) << vc.line;
    }
}

TEST_F(TesselConfigTest, ByteOrderMarkBeforeTheFirstKeyIsIgnored) {
    // The three bytes are the UTF-8 byte order mark. The escape `\xBF` ends by itself because the
    // "t" after it is no hex digit.
    EXPECT_EQ(Read("\xEF\xBB\xBFtesselAppId=3\n").tesselAppId, 3);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(TesselConfigTest, NeverThrowsOnAnyText) {
    // The string with zero bytes is given its length, 3; without it the text would end at the
    // first zero byte.
    const std::string odd[] = {
        "=", "==", "=\n=", std::string("\0=\0", 3), "\r", "\xff\xfe=\x80", "a=b\n=c"};
    for (const std::string& text : odd) EXPECT_NO_THROW(Read(text)) << text;
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 generator(1234);
    // Made up mostly of separators, blanks and the letters and digits of real keys and values, so
    // random texts often come close to valid lines.
    const std::string alphabet = "=\n\r \tabfreAdsTRUE0129-+";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int length = static_cast<int>(generator() % 80);
        for (int i = 0; i < length; ++i) {
            // The range goes one past the alphabet's 23 characters; that extra pick, about one in
            // 24, puts in an arbitrary byte instead.
            const auto pick = generator() % (alphabet.size() + 1);
            text += pick == alphabet.size() ? static_cast<char>(generator() % 256) : alphabet[pick];
        }
        EXPECT_NO_THROW(Read(text)) << text;
    }
}

TEST_F(TesselConfigTest, WithoutAWorldLogsAndKeepsDefaults) {
    // The fixture's world is not started here, and this makes sure that no other test left one
    // running.
    ASSERT_EQ(Engine::World::TryCurrent(), nullptr);
    EXPECT_NO_THROW(TesselConfig::RuntimeInit());
    EXPECT_EQ(log.Count(LogLevel::Error, "no world is running"), 1);
    EXPECT_EQ(TesselConfig::CONFIG, TesselConfig{});
}

TEST_F(TesselConfigTest, ResetBetweenWorlds) {
    Read("tesselAppId=5\n");
    ASSERT_EQ(TesselConfig::CONFIG.tesselAppId, 5);
    // The first world ends before the next starts, so the two never run at once.
    world.reset();
    Engine::World fresh;
    EXPECT_EQ(TesselConfig::CONFIG, TesselConfig{});
}

// The development resource in the source tree reads cleanly and keeps ads local.
TEST_F(TesselConfigTest, DevelopmentResourceReadsWithoutProblems) {
    Engine::WorldOptions options;
    options.resourceReader = std::make_unique<Platform::FileResourceReader>(
        std::vector<std::filesystem::path>{LIFT_RESOURCE_DIR});
    world.emplace(std::move(options));
    TesselConfig::RuntimeInit();
    EXPECT_EQ(Warnings(), 0);
    const TesselConfig& c = TesselConfig::CONFIG;
    // The default is -1, so a value of 0 or more proves that the resource was found and read; a
    // missing file would also give no warnings.
    EXPECT_GE(c.tesselAppId, 0);
    EXPECT_FALSE(c.maxInterstitial.empty());
    EXPECT_FALSE(c.maxRewarded.empty());
    EXPECT_EQ(c.maxSdkKey, TesselConfig{}.maxSdkKey) << "the SDK key is a build setting";
    EXPECT_FALSE(c.adjustAppToken.empty());
}

}  // namespace
}  // namespace Tessel
