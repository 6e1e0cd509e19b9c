// The in-memory log sink: what it records and the sink it hands back to when it ends.
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(RecordingLogSinkTest, ANestedSinkHandsBackToTheOneItReplaced) {
    ::Testing::RecordingLogSink outer;
    {
        ::Testing::RecordingLogSink inner;
        Log::Warning("TEST: inside");
        EXPECT_EQ(inner.Count(LogLevel::Warning, "inside"), 1);
    }
    EXPECT_EQ(Log::GetSink(), &outer) << "expected the outer sink back once the inner one ended";
    Log::Warning("TEST: after");
    EXPECT_EQ(outer.Count(LogLevel::Warning, "after"), 1)
        << "a line logged after the inner sink ended reaches the outer one";
    EXPECT_EQ(outer.Count(LogLevel::Warning, "inside"), 0) << "the inner sink kept its own line";
}

TEST(RecordingLogSinkTest, TheOutermostSinkHandsBackToStandardError) {
    ILogSink* before = Log::GetSink();
    { ::Testing::RecordingLogSink sink; }
    EXPECT_EQ(Log::GetSink(), before);
}

}  // namespace
}  // namespace Engine
