// The windowed game's --test-ads option (a virtual display in CI): it wins over the
// LIFT_TEST_ADS variable, as the driver's does. Skipped without a display.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Apps {
namespace {

// Runs the game as a child process with the variable and the option set to different modes, then
// reads which one won from the state answer on standard output and from the log on standard error.
// The script quits the game after one state command, so the pipe reaches its end and the test can
// go on.
TEST(GameTestAdsOptionTest, TheOptionWinsOverTheVariable_SpawnsProcess) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
    Engine::Testing::TempFolder folder;
    folder.Write("script.txt", "state\nquit\n");
    const std::string command =
        "env LIFT_TEST_ADS=mode=close '" LIFT_GAME_PROGRAM "' --server off --data-dir '" +
        (folder / "data").string() + "' --script '" + (folder / "script.txt").string() +
        "' --test-ads mode=nofill,delay=0 2>'" + (folder / "stderr.txt").string() + "'";
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append(buffer.data(), n);
        // Closing the pipe waits for the game to exit and yields its status; the log explains a
        // failure.
        EXPECT_EQ(::pclose(pipe), 0) << folder.Read("stderr.txt");
    }
    // Only the first output line is parsed, as the script's first command is state.
    const nlohmann::json state =
        nlohmann::json::parse(output.substr(0, output.find('\n')), nullptr, false);
    EXPECT_EQ(state["ads"]["mode"], "nofill") << output;
    const std::string log = folder.Read("stderr.txt");
    EXPECT_NE(log.find("ADS: --test-ads is given, so LIFT_TEST_ADS is not read"), std::string::npos)
        << log;
    EXPECT_NE(log.find("load delay 0 s"), std::string::npos) << log;
}

}  // namespace
}  // namespace Apps
