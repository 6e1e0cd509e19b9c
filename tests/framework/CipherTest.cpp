// The preference ciphers against known answers, and the strict Base64 form they store.
// The known answers were made once with the OpenSSL command line:
//   printf %s "<plain>" | openssl enc -des-ede -K <MD5 of the key text> -nosalt | base64
#include "framework/Base64.h"
#include "framework/CipherError.h"
#include "framework/EncryptUtils.h"
#include "framework/TripleDesCipher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace TesselCommon {
namespace {

struct KnownAnswer {
    const char* keyText;
    const char* plain;
    const char* stored;
};

// MD5("devliftcheat") = 93a9d372ea8d171178f4dfc1609085e3,
// MD5("DevLiftRemote2026Key") = 88207743567600a0757f70c37d285b16.
const KnownAnswer KNOWN_ANSWERS[] = {
    {"devliftcheat", "abc", "irB33+/iC2o="},
    {"devliftcheat", "", "pxbPD1oY4Wk="},
    {"devliftcheat", "12345678", "ngF7+nE7VKmnFs8PWhjhaQ=="},  // a whole block of padding
    {"devliftcheat", "remote_pref", "OaI7/DYTqATqWCIJFLQ63A=="},
    {"devliftcheat", "{\"coin\":0,\"strength\":0}", "3k15zEzyxUQXJPAEKrD5Lv9TLHSz/BYP"},
    {"devliftcheat", "h\xC3\xA9llo w\xC3\xB6rld 12345678", "kgLZydEnfCmc16I8W6QPc99mcGmAqlTl"},
    {"DevLiftRemote2026Key", "abc", "5MbwHau2eXg="},
    {"DevLiftRemote2026Key", "remote_pref", "4+5S+I2ZdOKWQr0kK8N4rQ=="},
    {"DevLiftRemote2026Key", "h\xC3\xA9llo w\xC3\xB6rld 12345678",
     "CvDDZ1PrZ/9AJYgFXS4y20pCF1T2oJHz"},
};

TEST(TripleDesCipherTest, MatchesKnownAnswersBothWays) {
    for (const KnownAnswer& c : KNOWN_ANSWERS) {
        TripleDesCipher cipher(c.keyText);
        EXPECT_EQ(cipher.Encrypt(c.plain), c.stored)
            << "key " << c.keyText << ", plain " << c.plain;
        EXPECT_EQ(cipher.Decrypt(c.stored), c.plain)
            << "key " << c.keyText << ", stored " << c.stored;
    }
}

TEST(TripleDesCipherTest, RejectsTextsItDidNotMake) {
    TripleDesCipher cipher("devliftcheat");
    struct Case {
        const char* stored;
        const char* why;
    };
    const Case cases[] = {
        {"irB33+/iC2o", "length not a multiple of 4"},
        {"irB33+/i C2o=", "white space"},
        {"irB33-_iC2o=", "URL-safe alphabet"},
        {"irB3=+/iC2o=", "padding inside the text"},
        {"", "no cipher block at all"},
        {"YWJj", "3 bytes, not a whole block"},
        // One block that deciphers to "abcdefgh": its last byte is no PKCS#7 padding.
        {"L0JVlERuqfA=", "bad padding"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(cipher.Decrypt(c.stored), CipherError) << c.why;
    }
    // Data of a build with another key text: z3Lsg... is "{\"coin\":5}" under "otherkeytext".
    ASSERT_EQ(TripleDesCipher("otherkeytext").Encrypt("{\"coin\":5}"), "z3LsgY14pvpsBZ6/+WB0Hg==");
    EXPECT_THROW(cipher.Decrypt("z3LsgY14pvpsBZ6/+WB0Hg=="), CipherError);
}

TEST(Base64Test, RoundTripsEveryLengthAndRejectsNonStandardText) {
    std::string bytes;
    for (int n = 0; n < 20; ++n) {
        std::string text = Base64::Encode(bytes);
        EXPECT_EQ(text.size(), 4 * ((bytes.size() + 2) / 3));
        EXPECT_EQ(Base64::Decode(text), bytes) << "length " << n;
        bytes.push_back(static_cast<char>(n * 37 + 200));
    }
    EXPECT_EQ(Base64::Encode("\xFB\xFF"), "+/8=");
    EXPECT_EQ(Base64::Decode("+/8="), std::string("\xFB\xFF"));
    for (const char* bad : {"=", "ab=c", "a===", "====", "YW\nJj", "YWJj\n", "YWJ*"})
        EXPECT_EQ(Base64::Decode(bad), std::nullopt) << bad;
}

TEST(EncryptUtilsTest, EnciphersEveryTextAndRejectsForeignOnes) {
    EXPECT_TRUE(EncryptUtils::IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(EncryptUtils::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(EncryptUtils::IsNullOrEmpty("a"));

    // Unlike AntiCheatPref, the empty text is enciphered: one block of padding.
    EXPECT_EQ(EncryptUtils::Encrypt("").size(), 12u);
    EXPECT_EQ(EncryptUtils::Decrypt(EncryptUtils::Encrypt("")), "");
    EXPECT_EQ(EncryptUtils::Encrypt("remote_pref"), EncryptUtils::Encrypt("remote_pref"));
    EXPECT_EQ(EncryptUtils::Encrypt("remote_pref").size(), 24u);
    std::string text = "{\"AccessToken\":\"t\\u00e9\",\"LaunchCount\":3}";
    EXPECT_EQ(EncryptUtils::Decrypt(EncryptUtils::Encrypt(text)), text);

    EXPECT_THROW(EncryptUtils::Decrypt(""), CipherError);
    EXPECT_THROW(EncryptUtils::Decrypt("not base64!"), CipherError);
}

}  // namespace
}  // namespace TesselCommon
