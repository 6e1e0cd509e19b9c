// Strings across JNI: UTF-8 to UTF-16 and back, also for what modified UTF-8 would get
// wrong (a NUL, characters past U+FFFF), bad bytes and lone surrogates, checked against
// what Java itself counts.
#include "platform/jni/JniStrings.h"

#include "platform/jni/Utf16Text.h"
#include "tests/jni/JniTest.h"

#include <string>

namespace Testing {
namespace {

using Platform::JniStrings;
using Platform::LocalRef;
using Platform::Utf16Text;

class JniStringsTest : public JniTest {
protected:
    // What Java's String.length() and codePointCount() say of `text`.
    std::pair<int, int> JavaCounts(jstring text) {
        JNIEnv* env = Env();
        LocalRef<jclass> type(env, env->FindClass("java/lang/String"));
        const int length = env->CallIntMethod(text, env->GetMethodID(type.Get(), "length", "()I"));
        EXPECT_FALSE(env->ExceptionCheck());
        const int points = env->CallIntMethod(
            text, env->GetMethodID(type.Get(), "codePointCount", "(II)I"), 0, length);
        EXPECT_FALSE(env->ExceptionCheck());
        return {length, points};
    }
};

TEST_F(JniStringsTest, TextGoesToJavaAndBackUnchanged) {
    struct Case {
        std::string text;
        int utf16Units;
        int codePoints;
    };
    for (const Case& c : {Case{"", 0, 0}, Case{"plain", 5, 5}, Case{"\xC3\xBC\xE2\x82\xAC", 2, 2},
                          Case{std::string("a\0b", 3), 3, 3}, Case{"\xF0\x9F\x92\xAA!", 3, 2}}) {
        SCOPED_TRACE(c.text);
        JNIEnv* env = Env();
        LocalRef<jstring> java = JniStrings::ToJava(env, c.text);
        ASSERT_TRUE(java);
        EXPECT_EQ(JavaCounts(java.Get()), (std::pair{c.utf16Units, c.codePoints}));
        EXPECT_EQ(JniStrings::FromJava(env, java.Get()), c.text);
    }
}

TEST_F(JniStringsTest, BadTextBecomesReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf16Text::ToUtf8(Utf16Text::FromUtf8("a\xFF"
                                                    "b")),
              "a" + replacement + "b");
    // A lone surrogate from Java (Java strings may hold one) reads as U+FFFD.
    JNIEnv* env = Env();
    const jchar lone[] = {u'x', 0xD83D, u'y'};
    LocalRef<jstring> java(env, env->NewString(lone, 3));
    EXPECT_EQ(JniStrings::FromJava(env, java.Get()), "x" + replacement + "y");
    EXPECT_EQ(JniStrings::FromJava(env, nullptr), "");
}

TEST_F(JniStringsTest, ArraysKeepTheirOrderAndLength) {
    JNIEnv* env = Env();
    const std::vector<std::string> texts{"key", "", "\xF0\x9F\x92\xAA"};
    LocalRef<jobjectArray> java = JniStrings::ToJavaArray(env, texts);
    ASSERT_TRUE(java);
    EXPECT_EQ(env->GetArrayLength(java.Get()), 3);
    EXPECT_EQ(JniStrings::FromJavaArray(env, java.Get()), texts);
}

}  // namespace
}  // namespace Testing
