// The windowed game as a whole program on a real display (a virtual one in CI), ended by
// SIGTERM or SIGINT while it plays: it closes as at its close button, saving first, and
// exits cleanly. Skipped without a display.
#include "support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace Engine {
namespace {

using Testing::ChildProcess;
using Testing::TempFolder;

TEST(WindowQuitSignalTest, ASignalClosesTheWindowSavedAndClean_SpawnsProcess) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display (DISPLAY is not set): run under xvfb-run -a -s \"-screen 0 "
                        "540x960x24\"";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        TempFolder data;
        ChildProcess game({LIFT_GAME_PROGRAM, "--data-dir", (data / "save").string(), "--script",
                           "/dev/stdin", "--server", "off", "--scene", "Game"},
                          data / "stderr.txt");
        // The script's answers say the window is up and playing; after the script it plays
        // on until it is closed.
        ASSERT_TRUE(game.Write("tap GameController.btnLifting\nstate\n"));
        game.CloseInput();
        for (int answer = 0; answer < 2; ++answer)
            ASSERT_TRUE(game.ReadLine().has_value()) << data.Read("stderr.txt");
        game.Signal(signal);
        const int status = game.Wait();
        ASSERT_TRUE(WIFEXITED(status))
            << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << data.Read("stderr.txt");
        EXPECT_NE(data.Read("stderr.txt").find("saving and ending as at a closed window"),
                  std::string::npos)
            << data.Read("stderr.txt");
        const nlohmann::json prefs =
            nlohmann::json::parse(data.Read("save/prefs.json"), nullptr, false);
        EXPECT_TRUE(prefs.is_object() && !prefs.empty()) << "the store was saved";
    }
}

}  // namespace
}  // namespace Engine
