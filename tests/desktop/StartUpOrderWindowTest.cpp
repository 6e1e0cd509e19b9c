// The windowed game's start-up steps its first frames without drawing them (the first frame
// drawn is the host's): that first picture is the one a start-up that drew every frame shows.
#include "apps/GameDriver.h"
#include "engine/World.h"
#include "platform/desktop/DesktopHost.h"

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
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no display (DISPLAY is not set): run under xvfb-run -a -s \"-screen 0 "
                            "540x960x24\"";
        char pattern[] = "/tmp/lift-start-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    // The game started in a fresh data folder, its start-up frames drawn or not, then its
    // first picture.
    Bitmap FirstPicture(bool drawStartUp, const std::string& name) {
        DesktopHostOptions options;
        options.dataDir = folder / name;
        options.resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        options.window.vsync = false;
        DesktopHost host(std::move(options));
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

}  // namespace
}  // namespace Platform
