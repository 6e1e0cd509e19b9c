// The headless driver as a whole program, ended by SIGTERM or SIGINT in the middle of a
// long script: it stops at once, saves as at a quit and exits cleanly, and the next run on
// its data folder finds the progress.
#include "support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace Apps {
namespace {

using Engine::Testing::ChildProcess;
using Engine::Testing::TempFolder;

class QuitSignalTest : public ::testing::Test {
protected:
    ChildProcess Start() {
        return ChildProcess({LIFT_HEADLESS_PROGRAM, "play", "--data-dir", data.GetPath().string(),
                             "--server", "off", "--scene", "Game"},
                            data / "stderr.txt");
    }
    // The child's next answer; a null value when its output ended.
    static nlohmann::json Answer(ChildProcess& child) {
        const std::optional<std::string> line = child.ReadLine();
        return line ? nlohmann::json::parse(*line) : nlohmann::json();
    }

    TempFolder data;
};

TEST_F(QuitSignalTest, ASignalEndsALongScriptSavedAndClean_SpawnsProcess) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        std::int64_t totalStrength = 0;
        {
            ChildProcess child = Start();
            // The last wait is the longest one command may run: far longer than the test. Game
            // time stands during it, so the lifts that go on by themselves add nothing between
            // the state read here and the signal, however late the signal lands.
            ASSERT_TRUE(child.Write(
                "tap GameController.btnLifting\nwait 3\ntimescale 0\nstate\nwait 21600\nstate\n"));
            EXPECT_EQ(Answer(child)["ok"], true);
            EXPECT_EQ(Answer(child)["ok"], true);
            EXPECT_EQ(Answer(child)["ok"], true);
            const nlohmann::json state = Answer(child);
            ASSERT_TRUE(state.contains("totalStrength")) << state.dump();
            totalStrength = state["totalStrength"].get<std::int64_t>();
            child.Signal(signal);
            std::vector<nlohmann::json> rest;
            for (nlohmann::json a = Answer(child); !a.is_null(); a = Answer(child))
                rest.push_back(a);
            const int status = child.Wait();
            ASSERT_TRUE(WIFEXITED(status))
                << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                << ", not by itself";
            EXPECT_EQ(WEXITSTATUS(status), 0) << data.Read("stderr.txt");
            ASSERT_LE(rest.size(), 1u) << "the script's rest is not run";
            if (!rest.empty()) {
                EXPECT_LT(rest[0]["t"].get<double>(), 21600.0)
                    << "the long wait stopped early: " << rest[0];
            }
        }
        EXPECT_NE(data.Read("stderr.txt").find("received"), std::string::npos)
            << data.Read("stderr.txt");
        ChildProcess next = Start();
        ASSERT_TRUE(next.Write("state\nquit\n"));
        EXPECT_EQ(Answer(next)["totalStrength"], totalStrength) << "the progress was saved";
        EXPECT_EQ(Answer(next)["ok"], true);
        EXPECT_EQ(next.Wait(), 0);
    }
}

}  // namespace
}  // namespace Apps
