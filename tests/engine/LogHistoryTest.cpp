// The ring of the latest log lines: off until enabled, the latest lines oldest first as
// the sink got them, a capacity change keeping the latest, and off again with a new World.
#include "engine/LogHistory.h"

#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <thread>
#include <vector>

namespace Engine {
namespace {

std::vector<std::string> Texts(const std::vector<LogHistory::Line>& lines) {
    std::vector<std::string> texts;
    for (const LogHistory::Line& line : lines) texts.push_back(line.text);
    return texts;
}

TEST(LogHistoryTest, KeepsTheLatestLinesAsTheSinkGotThemOnlyWhileEnabled) {
    auto world = std::make_unique<World>();  // starts the history off
    ::Testing::RecordingLogSink sink;
    Log::Info("TEST: before");
    EXPECT_TRUE(LogHistory::Latest(10).empty()) << "nothing is kept while off";
    LogHistory::Enable(3);
    Log::Debug("TEST: below the log's level");
    Log::Info("TEST: one");
    Log::Warning("TEST: two\nforged");
    Log::Error("TEST: three");
    Log::Info("TEST: four");
    EXPECT_EQ(Texts(LogHistory::Latest(10)),
              (std::vector<std::string>{"TEST: two\\nforged", "TEST: three", "TEST: four"}));
    EXPECT_EQ(LogHistory::Latest(10)[1].level, LogLevel::Error);
    EXPECT_EQ(Texts(LogHistory::Latest(1)), (std::vector<std::string>{"TEST: four"}));
    EXPECT_EQ(LogHistory::GetRecordedCount(), 4u);

    LogHistory::Enable(2);
    EXPECT_EQ(Texts(LogHistory::Latest(10)),
              (std::vector<std::string>{"TEST: three", "TEST: four"}));
    LogHistory::Enable(5);
    Log::Info("TEST: five");
    EXPECT_EQ(Texts(LogHistory::Latest(10)),
              (std::vector<std::string>{"TEST: three", "TEST: four", "TEST: five"}));
    EXPECT_EQ(LogHistory::GetRecordedCount(), 5u) << "counts on across a capacity change";

    std::thread other([] { Log::Info("TEST: from another thread"); });
    other.join();
    EXPECT_EQ(LogHistory::Latest(1).at(0).text, "TEST: from another thread");

    world.reset();  // the run ends: the history is off and empty for the next
    EXPECT_FALSE(LogHistory::IsEnabled());
    Log::Info("TEST: after");
    EXPECT_TRUE(LogHistory::Latest(10).empty());
}

}  // namespace
}  // namespace Engine
