// The windowed game's start-up: its first frames are stepped without drawing them (the first
// frame drawn is the host's), and that first picture is the one a start-up that drew every
// frame shows; the first frame builds every GL program, so that none is compiled later (the
// shader compiler is let go), also after a lost context.
#include "apps/GameDriver.h"
#include "engine/World.h"
#include "platform/desktop/DesktopHost.h"
#include "tests/desktop/GameWindowTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform {
namespace {

class StartUpOrderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Testing::HasDisplay()) GTEST_SKIP() << Testing::NO_DISPLAY;
        char pattern[] = "/tmp/lift-start-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    std::unique_ptr<DesktopHost> MakeHost(const std::string& name) {
        DesktopHostOptions options;
        options.dataDir = folder / name;
        options.resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        options.window.vsync = false;
        return std::make_unique<DesktopHost>(std::move(options));
    }

    // The game started in a fresh data folder, its start-up frames drawn or not, then its
    // first picture.
    Bitmap FirstPicture(bool drawStartUp, const std::string& name) {
        const std::unique_ptr<DesktopHost> made = MakeHost(name);
        DesktopHost& host = *made;
        Engine::World& world = host.GetWorld();
        if (!drawStartUp) world.SetRenderer(nullptr);
        const std::optional<std::string> error =
            Apps::GameDriver::StartGame(world, {.scene = "Game"});
        world.SetRenderer(&host.GetRenderer());
        EXPECT_EQ(error, std::nullopt);
        return host.CaptureFrame();
    }

    std::filesystem::path folder;
};

TEST_F(StartUpOrderWindowTest, TheFirstPictureIsTheSameWithoutDrawingTheStartUpFrames) {
    const Bitmap drawn = FirstPicture(true, "drawn");
    const Bitmap undrawn = FirstPicture(false, "undrawn");
    ASSERT_FALSE(drawn.IsEmpty());
    EXPECT_EQ(undrawn.GetWidth(), drawn.GetWidth());
    EXPECT_EQ(undrawn.GetHeight(), drawn.GetHeight());
    EXPECT_TRUE(undrawn.GetData() == drawn.GetData()) << "the first pictures differ";
}

TEST_F(StartUpOrderWindowTest, TheFirstFrameBuildsEveryProgramAlsoAfterALostContext) {
    const std::unique_ptr<DesktopHost> host = MakeHost("programs");
    ASSERT_EQ(Apps::GameDriver::StartGame(host->GetWorld(), {.scene = "Game"}), std::nullopt);
    const Bitmap first = host->CaptureFrame();
    EXPECT_EQ(host->GetRenderer().GetUiPass().CountBuiltPrograms(), UiBatcher::PROGRAM_COUNT)
        << "the radial programs too, before any radial fill is drawn";
    host->GetRenderer().OnContextLost();
    EXPECT_EQ(host->GetRenderer().GetUiPass().CountBuiltPrograms(), 0);
    EXPECT_TRUE(host->CaptureFrame().GetData() == first.GetData()) << "the same picture again";
    EXPECT_EQ(host->GetRenderer().GetUiPass().CountBuiltPrograms(), UiBatcher::PROGRAM_COUNT);
}

}  // namespace
}  // namespace Platform
