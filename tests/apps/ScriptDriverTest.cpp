// The script driver's commands and answers, over a small headless world.
#include "apps/ScriptDriver.h"
#include "engine/Clock.h"
#include "engine/PreferenceStore.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/DriverRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Apps {
namespace {

// Feeds scripts to a ScriptDriver through string streams and checks the answers, the exit code and
// the world's clock. Play makes a new driver for each script but uses the fixture's one host, so
// game time, frame count and time scale carry over between calls in a test. It also overwrites
// exitCode, which therefore describes the latest script. The restart tests at the end build their
// own hosts, because they need a data folder that outlives a host or cannot be created.
class ScriptDriverTest : public ::testing::Test {
protected:
    // Runs `script` and returns the answers, one parsed JSON value per line.
    std::vector<nlohmann::json> Play(const std::string& script, ScriptDriver::Hooks hooks = {}) {
        std::istringstream in(script);
        std::ostringstream out;
        ScriptDriver driver(host, out, std::move(hooks));
        exitCode = driver.Run(in);
        return Testing::ParseAnswers(out.str());
    }

    Platform::HeadlessHost host{Platform::HeadlessHostOptions{}};
    // Neither of the expected codes 0 and 1, so a check made before Play has run fails.
    int exitCode = -1;
};

TEST_F(ScriptDriverTest, AdvancesTimeInWholeFrames) {
    auto answers = Play("wait 1\nframes 30\n\n# a comment\ntimescale 0\nwait 1\n");
    ASSERT_EQ(answers.size(), 4u) << "blank and comment lines print nothing";
    EXPECT_NEAR(answers[0]["t"].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(answers[1]["t"].get<double>(), 1.5, 1e-4);
    EXPECT_EQ(answers[2], (nlohmann::json{{"ok", true}}));
    EXPECT_NEAR(answers[3]["t"].get<double>(), 1.5, 1e-4) << "time scale 0 stops game time";
    // `wait 1` takes 60 frames at either scale: time scale 0 holds game time at 1.5 but frames are
    // still played and counted.
    EXPECT_EQ(host.GetWorld().GetClock().GetFrameCount(), 60u + 30u + 60u);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ScriptDriverTest, BadCommandsAnswerAnErrorAndFailTheRun) {
    // An unknown command, missing arguments, negative numbers, text for a number and a fraction of
    // a frame.
    const char* bad[] = {"jump",       "wait",         "wait -1", "wait abc",
                         "frames 1.5", "timescale -2", "tap"};
    for (const char* line : bad) {
        // The good command after the bad one shows that an error does not end the script, though
        // the exit code still becomes 1.
        auto answers = Play(std::string(line) + "\nframes 1\n");
        ASSERT_EQ(answers.size(), 2u) << line;
        EXPECT_EQ(answers[0]["ok"], false) << line;
        EXPECT_TRUE(answers[0].contains("error")) << line;
        EXPECT_EQ(answers[1]["ok"], true) << "the script goes on after " << line;
        EXPECT_EQ(exitCode, 1) << line;
    }
}

TEST_F(ScriptDriverTest, SleepPlaysFramesForTheRealSecondsGiven) {
    const auto start = std::chrono::steady_clock::now();
    auto answers = Play("sleep 0.2\nsleep 0\n");
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["ok"], true);
    // A lower bound alone, since a busy machine may take longer.
    EXPECT_GE(elapsed, 0.2) << "the command lasts the real seconds asked";
    // Read after both sleeps, so it matches the time in the second answer whatever number of
    // frames the machine managed to play.
    const std::uint64_t frames = host.GetWorld().GetClock().GetFrameCount();
    EXPECT_GE(frames, 1u);
    EXPECT_NEAR(answers[1]["t"].get<double>(), frames * ScriptDriver::FRAME_SECONDS, 1e-4)
        << "every frame is one frame of game time";
    EXPECT_EQ(exitCode, 0);
    for (const char* bad : {"sleep", "sleep -1", "sleep 601", "sleep nan"}) {
        auto refused = Play(std::string(bad) + "\n");
        ASSERT_EQ(refused.size(), 1u) << bad;
        EXPECT_EQ(refused[0]["ok"], false) << bad;
        EXPECT_EQ(exitCode, 1) << bad;
    }
}

TEST_F(ScriptDriverTest, InvalidUtf8InACommandIsAnsweredWithReplacementCharacters) {
    // In the second case C3 A9 is a valid "é" and must survive, while the final C3 opens a
    // sequence that never ends and becomes one U+FFFD. In the third, three invalid bytes give
    // three of them. In the last, the stray byte spoils a number that would otherwise be good.
    const struct {
        const char* line;
        const char* errorPart;  // in the answer's error, invalid bytes shown as U+FFFD
    } cases[] = {
        {"tap \xFF", "'\xEF\xBF\xBD'"},
        {"tap caf\xC3\xA9\xC3", "'caf\xC3\xA9\xEF\xBF\xBD'"},
        {"\xFE\xFF\x80", "'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'"},
        {"wait 1\xFF", "'1\xEF\xBF\xBD'"},
    };
    for (const auto& c : cases) {
        // Runs the driver directly rather than through Play, to keep the raw first line for the
        // failure message.
        std::istringstream in(std::string(c.line) + "\nframes 1\n");
        std::ostringstream out;
        ScriptDriver driver(host, out, {});
        driver.Run(in);
        std::istringstream lines(out.str());
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        nlohmann::json answer = nlohmann::json::parse(first);  // throws on invalid UTF-8
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_NE(answer["error"].get<std::string>().find(c.errorPart), std::string::npos)
            << "expected " << c.errorPart << " in " << first;
        EXPECT_EQ(nlohmann::json::parse(second)["ok"], true)
            << "the script goes on after " << c.line;
    }
}

TEST_F(ScriptDriverTest, CommandsPastTheTimeLimitsAreRefusedWithoutRunning) {
    // One command may cover 21600 s of game time. At time scale 100 that is 216 s, so `wait 217`
    // is over, and so is `frames 13000`: 13000 / 60 is about 216.7 s. Time scale 0 does not lift
    // the limit, although game time would stand still during the wait.
    const struct {
        const char* script;  // the last line is the one refused
        const char* errorPart;
    } cases[] = {
        {"timescale 101", "from 0 to 100"},
        {"timescale 1e30", "from 0 to 100"},
        {"timescale inf", "from 0 to 100"},
        {"timescale nan", "from 0 to 100"},
        {"wait 1e30", "longer than one command may run"},
        {"frames 999999999", "longer than one command may run"},
        {"timescale 100\nwait 217", "at time scale 100 that is 216 s"},
        {"timescale 100\nframes 13000", "longer than one command may run"},
        {"timescale 0\nwait 1e6", "longer than one command may run"},
        {"wait 1.5e17", "split it into shorter commands"},
    };
    for (const auto& c : cases) {
        // An earlier case may have left the shared clock at time scale 100, which would change the
        // limit for this one.
        host.GetWorld().GetClock().SetTimeScale(1.f);
        const std::uint64_t framesBefore = host.GetWorld().GetClock().GetFrameCount();
        auto answers = Play(c.script);
        ASSERT_FALSE(answers.empty()) << c.script;
        const nlohmann::json& last = answers.back();
        EXPECT_EQ(last["ok"], false) << c.script;
        EXPECT_NE(last.value("error", "").find(c.errorPart), std::string::npos)
            << "expected '" << c.errorPart << "' in " << last.dump();
        // The lines before a refused one set the time scale and play no frames, so the count must
        // be unchanged over the whole script.
        EXPECT_EQ(host.GetWorld().GetClock().GetFrameCount(), framesBefore) << c.script;
        EXPECT_EQ(exitCode, 1) << c.script;
    }
    // At the limits the commands run.
    auto answers = Play("timescale 100\nwait 216\n");
    EXPECT_EQ(answers[1]["ok"], true);
    // 216 s at scale 100 is 21600 s in 12960 frames. The total can be compared directly because
    // the refused commands above left the clock at zero; the wide tolerance leaves room for
    // rounding summed over the frames.
    EXPECT_NEAR(answers[1]["t"].get<double>(), 21600.0, 1.0);
}

TEST_F(ScriptDriverTest, ARefusedTapOfALongNameQuotesAnExcerpt) {
    // 1 << 20 is a name of 1048576 characters, which the answer must not repeat in full.
    auto answers = Play("tap " + std::string(1 << 20, 'x') + "\n");
    ASSERT_EQ(answers.size(), 1u);
    const std::string error = answers[0]["error"];
    EXPECT_LT(error.size(), 300u) << "expected a short answer, got " << error.size() << " bytes";
    // The dots stand inside the closing quote, marking the name as cut.
    EXPECT_NE(error.find("xxx...'"), std::string::npos) << error.substr(0, 300);
}

TEST_F(ScriptDriverTest, TapAndStateGoThroughTheHooks) {
    std::vector<std::string> tapped;
    ScriptDriver::Hooks hooks;
    // The hook returns nothing when the tap was done and the reason when it was refused. It
    // captures the list by reference, so the copy of the hooks given to Play fills this same list.
    hooks.tap = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "hidden") return "hidden is not active";
        tapped.emplace_back(name);
        return std::nullopt;
    };
    hooks.state = [&] { return nlohmann::json{{"taps", tapped.size()}}; };
    auto answers = Play("tap btnSell\ntap hidden\nstate\n", hooks);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], (nlohmann::json{{"ok", true}}));
    EXPECT_EQ(answers[1], (nlohmann::json{{"ok", false}, {"error", "hidden is not active"}}));
    // The refused tap is not counted, and the hook's object is the whole answer, with no "ok"
    // added.
    EXPECT_EQ(answers[2], (nlohmann::json{{"taps", 1}}));
    EXPECT_EQ(exitCode, 0) << "a refused tap is an answer, not a bad command";
}

TEST(ScriptDriverRestartTest, QuitFlushesTheStoreAndEndsTheScript) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("lift-driver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<std::uintptr_t>(&dir)));
    // Clears leftovers first: a value stored there earlier could satisfy the check after the
    // restart by itself.
    std::filesystem::remove_all(dir);
    {
        Platform::HeadlessHost host({.dataDir = dir});
        host.GetWorld().GetPreferences().SetInt("runs", 1);
        std::istringstream in("quit\nframes 5\n");
        std::ostringstream out;
        ScriptDriver driver(host, out, {});
        EXPECT_EQ(driver.Run(in), 0);
        // Exactly one line of output, so `frames 5` gave no answer.
        EXPECT_EQ(out.str(), "{\"ok\":true}\n") << "nothing runs after quit";
    }
    {
        // The first host is gone by the end of its block, so the value found here can come from
        // nowhere but the data folder.
        Platform::HeadlessHost host({.dataDir = dir});
        EXPECT_EQ(host.GetWorld().GetPreferences().GetInt("runs"), 1)
            << "a second run is a restart";
    }
    std::filesystem::remove_all(dir);
}

TEST(ScriptDriverRestartTest, QuitAnswersAnErrorWhenTheFinalSaveFails) {
    // A data folder that can never be made (its parent is a file) fails every write, as a
    // full disk does.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lift-driver-file-" + std::to_string(::getpid()));
    { std::ofstream(file) << "a file, not a folder"; }
    {
        Platform::HeadlessHost host({.dataDir = file / "data"});
        // Gives the final save something to write.
        host.GetWorld().GetPreferences().SetInt("runs", 1);
        std::istringstream in("quit\n");
        std::ostringstream out;
        ScriptDriver driver(host, out, {});
        EXPECT_EQ(driver.Run(in), 1) << "a failed save fails the run";
        nlohmann::json answer = nlohmann::json::parse(out.str());
        EXPECT_EQ(answer["ok"], false);
        EXPECT_NE(answer["error"].get<std::string>().find("could not be saved"), std::string::npos)
            << answer.dump();
        EXPECT_FALSE(host.Shutdown()) << "a later call answers the same";
    }
    // The host's block has ended, so nothing is using the path when the file is removed.
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace Apps
