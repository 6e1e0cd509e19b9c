// Tests of the data folder's lock: one game per folder, a clear refusal for the second.
#include "platform/local/DataFolderLock.h"

#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace Engine {
namespace {

using Testing::TempFolder;
using Status = Platform::DataFolderLock::Status;

// Builds locks on throwaway folders and checks the three results: Held, InUse while another lock
// has the folder, and Unavailable when the lock file cannot be opened or is a symbolic link.
// Results are read from the lock's status, the captured log and the files left behind. A lock
// lasts as long as its object, so the order of construction and destruction within a test decides
// who holds the folder.
class DataFolderLockTest : public ::testing::Test {
protected:
    TempFolder folder;
    ::Testing::RecordingLogSink log;
};

// Two locks in one process are two open file descriptions, which conflict as two processes do.
TEST_F(DataFolderLockTest, SecondGameOnTheFolderIsRefusedWithTheFolderAndWhatToDo) {
    // Kept behind a pointer so that reset() can end this lock in mid-test, before the third one
    // tries the folder.
    auto first = std::make_unique<Platform::DataFolderLock>(folder.GetPath());
    ASSERT_EQ(first->GetStatus(), Status::Held);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0)
        << "holding a free folder is not worth a line";

    Platform::DataFolderLock second(folder.GetPath());
    EXPECT_EQ(second.GetStatus(), Status::InUse);
    EXPECT_TRUE(second.IsInUse());
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << "expected one error line";
    const std::string line = log.Lines().back().text;
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // line begins with this text.
    EXPECT_EQ(line.rfind("DATA: the data folder " + folder.GetPath().string() + " is in use", 0),
              0u)
        << line;
    EXPECT_NE(line.find("process " + std::to_string(::getpid())), std::string::npos)
        << "expected the holder's process id in: " << line;
    EXPECT_NE(line.find("--data-dir"), std::string::npos) << line;

    first.reset();
    Platform::DataFolderLock third(folder.GetPath());
    EXPECT_EQ(third.GetStatus(), Status::Held) << "the folder is free once its holder is gone";
}

TEST_F(DataFolderLockTest, FoldersAreHeldIndependentlyAndAMissingOneIsCreated) {
    Platform::DataFolderLock a(folder / "a");
    // Neither "deeper" nor "b" exists yet, so both levels have to be created.
    Platform::DataFolderLock b(folder / "deeper" / "b");
    EXPECT_EQ(a.GetStatus(), Status::Held);
    EXPECT_EQ(b.GetStatus(), Status::Held);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "deeper" / "b" /
                                                 Platform::DataFolderLock::FILE_NAME));
}

TEST_F(DataFolderLockTest, LockFileThatCannotBeMadeLetsTheGamePlayOnWithAWarning) {
    folder.Write("file", "not a folder");
    Platform::DataFolderLock lock(folder / "file");
    EXPECT_EQ(lock.GetStatus(), Status::Unavailable);
    EXPECT_FALSE(lock.IsInUse()) << "nothing stops the game: nobody can save there either";
    EXPECT_EQ(log.Count(LogLevel::Warning, "DATA: cannot open the lock file"), 1);
}

TEST_F(DataFolderLockTest, LockFileThatIsASymbolicLinkIsNotFollowed) {
    folder.Write("elsewhere", "keep me");
    // The link's target exists and can be written, so a lock that followed the link would open it
    // without trouble.
    std::filesystem::create_symlink(folder / "elsewhere",
                                    folder / Platform::DataFolderLock::FILE_NAME);
    Platform::DataFolderLock lock(folder.GetPath());
    EXPECT_EQ(lock.GetStatus(), Status::Unavailable);
    EXPECT_EQ(folder.Read("elsewhere"), "keep me") << "the pid must not be written through a link";
}

}  // namespace
}  // namespace Engine
