// The platform log's line writer: what reaches the sink of text that came from outside.
#include "engine/Log.h"

#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Each case goes in twice, once as a format argument and once straight to Write, and both ways
// must give the same escaped text.
TEST(LogTest, ControlCharactersReachTheSinkEscapedOnOneLine) {
    // This is the UTF-8 form of U+FFFD, the replacement character. The last case expects one for
    // the 0xFF byte and one for the 0xC2 that the end of the text cuts short, with the newline
    // between them still escaped.
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"plain", "REMOTE: plain", "REMOTE: plain"},
        {"a forged line", "key 'a\nFIREBASE: forged'", "key 'a\\nFIREBASE: forged'"},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"terminal escape", "\x1b[2J", "\\x1b[2J"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"C1 control (U+0085, U+009B)", "a\xC2\x85|\xC2\x9B", "a\\u0085|\\u009b"},
        {"UTF-8 kept as it is", "caf\xC3\xA9 \xF0\x9F\x92\xAA \xC2\xA0",
         "caf\xC3\xA9 \xF0\x9F\x92\xAA \xC2\xA0"},
        {"backslash kept", "C:\\dir", "C:\\dir"},
        {"invalid bytes then a newline", "\xFF\n\xC2", fffd + "\\n" + fffd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::Testing::RecordingLogSink sink;
        Log::Warning("{}", c.in);
        Log::Write(LogLevel::Error, c.in);
        // The sink is new in each case, so two lines mean one for each call.
        ASSERT_EQ(sink.Lines().size(), 2u);
        for (const auto& line : sink.Lines()) EXPECT_EQ(line.text, c.out);
    }
}

}  // namespace
}  // namespace Engine
