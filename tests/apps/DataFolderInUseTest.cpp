// A second game started on a data folder that a game already holds: the real driver program
// in a second process, refused before it reads or writes anything there.
#include "platform/local/DataFolderLock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace Apps {
namespace {

struct DriverRun {
    // Stays -1 when the program could not be run or was ended by a signal, which no normal exit
    // can look like.
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// `arguments` goes into a shell command as it is, so the caller quotes paths. The piped "quit"
// ends a game that does start, so a missing refusal fails the test instead of hanging it.
DriverRun RunDriver(const std::string& arguments) {
    const std::string command =
        "echo quit | '" LIFT_HEADLESS_PROGRAM "' play --server off " + arguments + " 2>&1";
    DriverRun run;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        // Reads to the end before pclose, so the program can write all its output. The pipeline's
        // status is that of its last command, the driver.
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            run.output.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    return run;
}

TEST(DataFolderInUseTest, SecondGameOnAHeldFolderSaysSoAndLeavesItAlone_SecondProcess) {
    Engine::Testing::TempFolder data;
    // This process holds the lock until the test ends, so the message must name its own process
    // id.
    const Platform::DataFolderLock firstGame(data.GetPath());
    ASSERT_EQ(firstGame.GetStatus(), Platform::DataFolderLock::Status::Held);
    const std::string saved = R"({"format":"lift-prefs","version":1,"values":{}})";
    data.Write("prefs.json", saved);

    const DriverRun second = RunDriver("--data-dir '" + data.GetPath().string() + "'");

    EXPECT_EQ(second.exitCode, Platform::DataFolderLock::EXIT_FOLDER_IN_USE) << second.output;
    EXPECT_NE(second.output.find("DATA: the data folder " + data.GetPath().string() +
                                 " is in use by another game (process " +
                                 std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("--data-dir"), std::string::npos) << second.output;
    EXPECT_EQ(data.Read("prefs.json"), saved) << "the first game's save must not be touched";
    // The lock file is the first game's and prefs.json was written above; any further name came
    // from the refused game.
    EXPECT_EQ(data.List(), (std::vector<std::string>{"lift.lock", "prefs.json"}))
        << "the refused game must not start its logs or caches there";
}

}  // namespace
}  // namespace Apps
