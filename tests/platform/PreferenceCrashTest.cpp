// Kills a process that is busy saving preferences, again and again, and checks that the
// store file it leaves is always whole and never older than its last finished Save.
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "platform/local/FilePreferenceBackend.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSeed.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

namespace Engine {
namespace {

using Testing::TempFolder;

constexpr int ROUNDS = 60;
constexpr int PADDING_KEYS = 32;  // about 100 bytes each: a store file of a few KB
constexpr int SAVE_EVERY = 8;     // frames

// What the child tells the parent, as one atomic pipe write.
struct Report {
    std::int64_t lastSet = 0;      // the newest counter the store may have handed to the writer
    std::int64_t lastFlushed = 0;  // the newest counter a Save confirmed on disk
};

std::string Padding(std::int64_t counter, int index) {
    return std::to_string(counter) + "/" + std::to_string(index) + ":" +
           std::string(96, static_cast<char>('a' + (counter + index) % 26));
}

void SendReport(int fd, const Report& report) {
    // A write of fewer than PIPE_BUF bytes is never split; a failure means the parent is gone.
    if (::write(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) ::_exit(2);
}

// Returns false at the end of the stream.
bool ReceiveReport(int fd, Report& report) {
    char* out = reinterpret_cast<char*>(&report);
    std::size_t got = 0;
    while (got < sizeof report) {
        const ssize_t n = ::read(fd, out + got, sizeof report - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The child's whole life: a game loop that changes the store every frame and saves every few
// frames, until the parent kills it. Reports each counter before the store can hand it on.
[[noreturn]] void RunChild(const std::filesystem::path& folder, int reportFd, unsigned seed) {
    // The rest of a frame's work: a random pause, so that the kill lands at every stage of
    // the writer's work, not only inside Save.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> frameWorkMicroseconds(0, 400);
    try {
        Log::SetSink(nullptr);
        Log::SetLevel(LogLevel::Warning);
        PreferenceStore store(std::make_unique<Platform::FilePreferenceBackend>(folder));
        Report report;
        report.lastSet = report.lastFlushed = store.GetInt("counter", 0);
        SendReport(reportFd, report);
        for (int frame = 0; frame < 1'000'000; ++frame) {
            const std::int64_t counter = report.lastSet + 1;
            report.lastSet = counter;
            SendReport(reportFd, report);
            store.SetInt("counter", static_cast<std::int32_t>(counter));
            store.SetFloat("half", static_cast<float>(counter) * 0.5f);
            for (int i = 0; i < PADDING_KEYS; ++i)
                store.SetString("pad" + std::to_string(i), Padding(counter, i));
            store.EndFrame();
            ::usleep(static_cast<useconds_t>(frameWorkMicroseconds(random)));
            if (counter % SAVE_EVERY == 0 && store.Save()) {
                report.lastFlushed = counter;
                SendReport(reportFd, report);
            }
        }
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(4);  // never killed: the parent will say so
}

// Checks that the store in `folder` is one whole version; returns its counter.
std::int64_t ExpectWholeStore(const std::filesystem::path& folder, const char* which) {
    ::Testing::RecordingLogSink log;
    std::int64_t counter = 0;
    {
        PreferenceStore store(std::make_unique<Platform::FilePreferenceBackend>(folder));
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << which << " could not be read whole";
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << which << ": unexpected warning";
        if (!store.HasKey("counter")) return 0;
        counter = store.GetInt("counter", -1);
        EXPECT_EQ(store.GetFloat("half", -1.f), static_cast<float>(counter) * 0.5f)
            << which << ": values from different versions mixed";
        for (int i = 0; i < PADDING_KEYS; ++i)
            EXPECT_EQ(store.GetString("pad" + std::to_string(i)), Padding(counter, i))
                << which << ": pad" << i << " is from another version than counter " << counter;
    }
    return counter;
}

TEST(PreferenceCrashTest, KilledWriterChildLeavesWholeFile_SpawnsProcess) {
    TempFolder folder;
    const ::Testing::TestSeed seed;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed.Get()));
    std::uniform_int_distribution<int> reportsBeforeKill(1, 60);

    for (int round = 0; round < ROUNDS && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        // No other thread exists in this process here (every store of the previous round is
        // gone), so the child starts from a consistent copy; its own writer thread starts
        // after the fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            ::close(pipeFds[0]);
            RunChild(folder.GetPath(), pipeFds[1], static_cast<unsigned>(random()));
        }
        ::close(pipeFds[1]);

        const int killAfter = reportsBeforeKill(random);
        Report last;
        int received = 0;
        bool killSent = false;
        while (ReceiveReport(pipeFds[0], last)) {
            if (++received == killAfter) {
                ::kill(child, SIGKILL);
                killSent = true;
            }
        }
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(killSent && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself (status " << status << ") after " << received
            << " reports";

        const std::int64_t counter = ExpectWholeStore(folder.GetPath(), "prefs.json");
        EXPECT_LE(counter, last.lastSet)
            << "expected at most the last counter set, " << last.lastSet << ", got " << counter;
        EXPECT_GE(counter, last.lastFlushed) << "expected at least the last counter saved, "
                                             << last.lastFlushed << ", got " << counter;
        if (last.lastFlushed > 0) {
            EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"))
                << "the store file went missing";
        }
        EXPECT_TRUE(folder.ListStartingWith("prefs.json.bad-").empty())
            << "a file was found damaged and moved aside";

        // The backup must be a whole version too: it is what a damaged store falls back on.
        if (std::filesystem::exists(folder / "prefs.json.bak")) {
            TempFolder copy;
            std::filesystem::copy_file(folder / "prefs.json.bak", copy / "prefs.json");
            EXPECT_LE(ExpectWholeStore(copy.GetPath(), "prefs.json.bak"), counter);
        }
    }
}

}  // namespace
}  // namespace Engine
