// Repair of outside text into valid UTF-8, and excerpts of long values.
#include "engine/Utf8.h"

#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr const char* FFFD = "\xEF\xBF\xBD";

TEST(Utf8Test, InvalidBytesBecomeReplacementCharacters) {
    const std::string r = FFFD;
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"caf\xC3\xA9 \xF0\x9F\x92\xAA", "caf\xC3\xA9 \xF0\x9F\x92\xAA"},  // kept as it is
        {"\xFF", r},
        {"a\xFF\xFE"
         "b",
         "a" + r + r + "b"},
        {"\xC3", r},                          // cut short at the end
        {"\xC3(", r + "("},                   // bad continuation byte
        {"\xC0\xAF", r + r},                  // overlong '/'
        {"\xED\xA0\x80", r + r + r},          // UTF-16 surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::MakeValid(c.in), c.out) << "input of " << c.in.size() << " bytes";
        EXPECT_TRUE(Utf8::IsValid(Utf8::MakeValid(c.in)));
        EXPECT_EQ(Utf8::IsValid(c.in), c.in == c.out);
    }
}

TEST(Utf8Test, ExcerptCutsLongTextAtACharacterBoundary) {
    EXPECT_EQ(Utf8::Excerpt("short", 10), "short");
    EXPECT_EQ(Utf8::Excerpt(std::string(100, 'x'), 10), std::string(10, 'x') + "...");
    // "é" is two bytes: a cut inside it drops the whole character.
    EXPECT_EQ(Utf8::Excerpt("abcdefghi\xC3\xA9z", 10), "abcdefghi...");
    EXPECT_EQ(Utf8::Excerpt("\xFF\xFF\xFF\xFF", 4), std::string(FFFD) + "...");
    // A long text is cut the same way, with only its start looked at.
    EXPECT_EQ(Utf8::Excerpt("abcdefghi\xC3\xA9" + std::string(1 << 20, '\xFF'), 10),
              "abcdefghi...");
    EXPECT_EQ(Utf8::Excerpt("\xFF" + std::string(1 << 20, 'z'), 4), std::string(FFFD) + "z...");
}

TEST(Utf8Test, LogLinesReachTheSinkAsValidUtf8) {
    ::Testing::RecordingLogSink sink;
    Log::Error("DRIVER: bad name '{}'", "\xFF\xC3");
    ASSERT_EQ(sink.Lines().size(), 1u);
    EXPECT_EQ(sink.Lines()[0].text, std::string("DRIVER: bad name '") + FFFD + FFFD + "'");
}

}  // namespace
}  // namespace Engine
