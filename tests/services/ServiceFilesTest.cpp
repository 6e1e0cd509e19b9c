// Tests of the service back ends' file chores: atomic replacement and setting files aside.
#include "platform/services/ServiceFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Engine {
namespace {

TEST(ServiceFilesTest, AtomicWriteReplacesWhatIsLeftUnderTheTemporaryNameWithoutFollowingIt) {
    Testing::TempFolder data;
    data.Write("outside", "not ours");
    // Opening the temporary name for writing would follow this link and overwrite the outside
    // file, so the leftover has to be replaced, not reused.
    std::filesystem::create_symlink(data / "outside", data / "cache.json.tmp");
    EXPECT_EQ(Platform::ServiceFiles::WriteAtomically(data / "cache.json", "one"), "");
    EXPECT_EQ(data.Read("cache.json"), "one");
    EXPECT_EQ(data.Read("outside"), "not ours") << "a link there must not be written through";

    // Creating the link throws if the name is still taken, so this also shows that the first write
    // left no temporary file behind. A link to itself cannot be opened at all.
    std::filesystem::create_symlink("cache.json.tmp", data / "cache.json.tmp");  // a loop
    EXPECT_EQ(Platform::ServiceFiles::WriteAtomically(data / "cache.json", "two"), "");
    EXPECT_EQ(data.Read("cache.json"), "two");
}

// The link points to itself, so only calls that look at the link, not its target, can handle it.
TEST(ServiceFilesTest, SetAsideKeepsALinkLoopUnderAFreeName) {
    Testing::TempFolder data;
    std::filesystem::create_symlink("log.jsonl", data / "log.jsonl");
    std::string error;
    const std::filesystem::path aside = Platform::ServiceFiles::SetAside(data / "log.jsonl", error);
    ASSERT_FALSE(aside.empty()) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(aside));
    // Takes the status of the link itself; following the loop would end in an error.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data / "log.jsonl")));
}

}  // namespace
}  // namespace Engine
