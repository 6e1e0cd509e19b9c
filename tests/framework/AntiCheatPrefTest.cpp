// The enciphered key-value store: stored form, defaults, integers and floats, and stored
// texts that cannot be deciphered.
#include "framework/AntiCheatPref.h"

#include "framework/Base64.h"
#include "framework/FormatError.h"

#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace TesselCommon {
namespace {

// Exercises a store that enciphers text on its way into the engine's preferences and deciphers it
// on reading. The tests write and read through AntiCheatPref's static functions and inspect the
// raw entries through Store(); no store is passed in, so the fixture's world has to exist while
// they run. Numbers take the same path as text, which gives two kinds of bad value: one that
// cannot be deciphered yields the default and is backed up, and one that deciphers to something
// other than a number throws FormatError.
class AntiCheatPrefTest : public ::testing::Test {
protected:
    Engine::PreferenceStore& Store() { return world.GetPreferences(); }

    // A stored text that is valid Base64 of one whole cipher block but whose padding does
    // not check out: the first block of "12345678", whose padding block is cut off.
    static std::string BadPaddingText() {
        // Eight characters fill a block exactly, so the padding needs a second one. Keeping only
        // the first 8 bytes leaves a whole block with no padding at its end.
        std::string bytes = *Base64::Decode(AntiCheatPref::Encrypt("12345678"));
        return Base64::Encode(bytes.substr(0, 8));
    }

    Engine::World world;
    ::Testing::RecordingLogSink log;
};

TEST_F(AntiCheatPrefTest, StoresTheCipherTextUnderThePrefixedKey) {
    AntiCheatPref::SetString("name", "abc");
    ASSERT_TRUE(Store().HasKey("anticheat_name"));
    EXPECT_FALSE(Store().HasKey("name"));
    const std::string stored = Store().GetString("anticheat_name");
    EXPECT_EQ(stored, AntiCheatPref::Encrypt("abc"));
    // The 3 bytes of the text are padded to 8, and Base64 turns 8 bytes into 12 characters.
    EXPECT_EQ(stored.size(), 12u) << "one 8-byte block as Base64";
    EXPECT_NE(stored, "abc");
    EXPECT_EQ(AntiCheatPref::Decrypt(stored), "abc");
    EXPECT_EQ(AntiCheatPref::GetString("name", "def"), "abc");

    // No initialisation vector: the same text always gives the same stored text.
    AntiCheatPref::SetString("other", "abc");
    EXPECT_EQ(Store().GetString("anticheat_other"), stored);

    // Written in two pieces because a hex escape takes in all hex digits that follow: joined up,
    // the f of "fte" would become part of the escape before it.
    const std::string unicode =
        "Kr\xC3\xA4"
        "fte \xE2\x9C\x93 \"quoted\"";
    AntiCheatPref::SetString("name", unicode);
    EXPECT_EQ(AntiCheatPref::GetString("name", ""), unicode);
}

TEST_F(AntiCheatPrefTest, EmptyOrMissingValuesGiveTheDefault) {
    EXPECT_EQ(AntiCheatPref::GetString("missing", "def"), "def");
    // The key exists afterwards, yet a reader with a default cannot tell an empty value from a
    // missing one.
    AntiCheatPref::SetString("empty", "");
    ASSERT_TRUE(Store().HasKey("anticheat_empty"));
    EXPECT_EQ(Store().GetString("anticheat_empty", "?"), "") << "the empty text is stored as is";
    EXPECT_EQ(AntiCheatPref::GetString("empty", "def"), "def");
    EXPECT_EQ(AntiCheatPref::Encrypt(""), "");
    EXPECT_EQ(AntiCheatPref::Decrypt(""), std::nullopt);
    // A value of another type under the key is no text.
    Store().SetInt("anticheat_typed", 4);
    EXPECT_EQ(AntiCheatPref::GetString("typed", "def"), "def");
    // Missing, empty and wrongly typed values are ordinary cases, not damage, so none of them logs
    // an error.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(AntiCheatPrefTest, IntegersAreStoredAsDecimalText) {
    EXPECT_EQ(AntiCheatPref::GetInt("x", 5), 5);
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const Case cases[] = {{-12, "-12"},
                          {0, "0"},
                          {std::numeric_limits<std::int32_t>::max(), "2147483647"},
                          {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
    for (const Case& c : cases) {
        AntiCheatPref::SetInt("x", c.value);
        EXPECT_EQ(AntiCheatPref::GetString("x", ""), c.text);
        EXPECT_EQ(AntiCheatPref::GetInt("x", 5), c.value);
    }
}

TEST_F(AntiCheatPrefTest, AStoredTextThatIsNoIntegerIsAFormatErrorForTheCaller) {
    // The whole text has to be a number: a leading space, a trailing letter or a fraction is
    // refused, and 2147483648 is one more than a 32-bit integer holds.
    for (const char* text : {"twelve", "12x", "", " 12", "2147483648", "1.5"}) {
        AntiCheatPref::SetString("x", text);
        if (*text == '\0') {
            EXPECT_EQ(AntiCheatPref::GetInt("x", 5), 5) << "the empty text reads as the default";
            continue;
        }
        // The text deciphers correctly, so the default does not step in and the caller has to deal
        // with the exception.
        EXPECT_THROW(AntiCheatPref::GetInt("x", 5), FormatError) << text;
    }
}

TEST_F(AntiCheatPrefTest, FloatsRoundTripExactly) {
    EXPECT_EQ(AntiCheatPref::GetFloat("f", 2.5f), 2.5f);
    // Compared for exact equality, so the decimal text must carry enough digits to give the same
    // float back.
    for (float value : {0.1f, -3.25f, 1e-7f, 123456.789f, std::numeric_limits<float>::max()}) {
        AntiCheatPref::SetFloat("f", value);
        EXPECT_EQ(AntiCheatPref::GetFloat("f", 0.f), value);
    }
    AntiCheatPref::SetFloat("f", 0.1f);
    // The float nearest to 0.1 is about 0.10000000149; the stored text is the short form that
    // still reads back as that float.
    EXPECT_EQ(AntiCheatPref::GetString("f", ""), "0.1");
    AntiCheatPref::SetString("f", "abc");
    EXPECT_THROW(AntiCheatPref::GetFloat("f", 0.f), FormatError);
}

TEST_F(AntiCheatPrefTest, AnUndecipherableValueGivesTheDefaultAndIsKeptAside) {
    struct Case {
        std::string stored;
        const char* why;
    };
    // Each text fails at a later stage than the one before: characters outside the Base64
    // alphabet, then 3 decoded bytes where a block has 8, then a whole block with wrong padding.
    const Case cases[] = {
        {"this is not base64!", "not Base64"},
        {"YWJj", "not a whole cipher block"},
        {BadPaddingText(), "bad padding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Otherwise the previous case's backup would still occupy the .bad key, and this text
        // would go to .bad-2.
        Store().DeleteAll();
        log.Clear();
        Store().SetString("anticheat_flag", c.stored);

        EXPECT_EQ(AntiCheatPref::GetInt("flag", 7), 7);
        EXPECT_EQ(Store().GetString("anticheat_flag"), c.stored) << "the original stays";
        EXPECT_EQ(Store().GetString("anticheat_flag.bad"), c.stored) << "and a backup beside it";
        ASSERT_EQ(log.Count(Engine::LogLevel::Error, "PREFS: "), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "anticheat_flag.bad"), 1);

        // Reading again keeps one backup of the same text.
        EXPECT_EQ(AntiCheatPref::GetString("flag", "d"), "d");
        EXPECT_FALSE(Store().HasKey("anticheat_flag.bad-2"));
    }

    // A different bad text later does not overwrite the first backup.
    Store().SetString("anticheat_flag", "second bad text");
    // The result is ignored; it is the read that finds the bad text and makes the backup.
    AntiCheatPref::GetString("flag", "d");
    EXPECT_EQ(Store().GetString("anticheat_flag.bad"), cases[2].stored);
    EXPECT_EQ(Store().GetString("anticheat_flag.bad-2"), "second bad text");

    // Writing a good value replaces the bad one; the backups stay.
    AntiCheatPref::SetInt("flag", 1);
    EXPECT_EQ(AntiCheatPref::GetInt("flag", 7), 1);
    EXPECT_TRUE(Store().HasKey("anticheat_flag.bad"));
}

}  // namespace
}  // namespace TesselCommon
