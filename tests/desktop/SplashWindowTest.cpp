// The splash screen drawn by the window on a real display (a virtual one in CI), at the
// default window size and at the reference size: the wall is the game's violet, the title
// and the barbell are drawn, the loading bar's filled part grows with game time, and it
// takes few draw calls. Game time is stepped by the test, so the pictures repeat exactly.
// Saves its screenshots (into LIFT_SPLASH_SHOTS when set, as docs/splash.png is made).
// Skipped without a display.
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/SplashLook.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/PictureLibrary.h"
#include "platform/desktop/Screenshot.h"
#include "platform/local/FileResourceReader.h"
#include "tests/desktop/GameWindowTest.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Game {
namespace {

// The fixture opens a real window at the size given by the test's parameter, builds the splash
// scene in it and steps its world by hand. The test captures one picture after a quarter of the
// loading time and one after three quarters. It judges them by counting pixels in a colour range
// inside the rectangle of a named scene object, which InPicture converts from canvas to picture
// coordinates. The last test needs no window: it compares the picture files with the sizes their
// sprites declare.
constexpr float TIME_LOADING = 2.f;
// A quarter of a second is exact in binary, so steps add up without rounding error. One frame is
// an eighth of the two-second bar.
constexpr float FRAME = 0.25f;

struct WindowSize {
    int width;
    int height;
    const char* shot;  // the screenshot's file name
};

// Runs once for each WindowSize. Everything that needs a display is made in SetUp, so a machine
// without one skips before a window is opened.
class SplashWindowTest : public ::testing::TestWithParam<WindowSize> {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running; TearDown still runs,
    // with host possibly null.
    void SetUp() override {
        if (!Platform::Testing::HasDisplay()) GTEST_SKIP() << Platform::Testing::NO_DISPLAY;
        const WindowSize size = GetParam();
        Platform::DesktopHostOptions options;
        options.resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        options.window.title = "Lifting Game (splash test)";
        options.window.vsync = false;
        options.window.width = size.width;
        options.window.height = size.height;
        host = std::make_unique<Platform::DesktopHost>(std::move(options));
        // A screen smaller than the request can yield a smaller window, and the picture would then
        // not be of the size its file name and test name claim.
        if (host->GetDrawableSize() != glm::ivec2(size.width, size.height))
            GTEST_SKIP() << fmt::format("the display gave a {}x{} window, not {}x{}",
                                        host->GetDrawableSize().x, host->GetDrawableSize().y,
                                        size.width, size.height);
        Engine::World& world = host->GetWorld();
        world.GetScenes().Register("Splash",
                                   [](Engine::World& w) { SplashLook::Build(w, TIME_LOADING); });
        ASSERT_TRUE(world.GetScenes().Load("Splash"));
        // The times passed to Steps count from after this frame. If it moved the bar, the fill
        // would be 0.125 too high, well past the 0.04 the test allows.
        world.Step(FRAME);  // the scene starts: the bar is empty
    }
    void TearDown() override { host.reset(); }

    // Adding 0.5 rounds to the nearest whole number of frames: 0.5 s gives 2.5, cut to 2 frames,
    // and 1 s gives 4.
    void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5f); ++i)
            host->GetWorld().Step(FRAME);
    }

    // Throws because an ASSERT cannot be used in a function that returns a value; GoogleTest
    // reports the exception as a failure of the test.
    const Engine::GameObject& Object(const char* name) const {
        const Engine::GameObject* object = host->GetWorld().Find(name);
        if (!object) throw std::runtime_error(std::string("the splash has no ") + name);
        return *object;
    }

    // The object's rectangle in the picture's pixels (rows from the top).
    Engine::Rect InPicture(const char* name, const Platform::Bitmap& picture) const {
        const Engine::GameObject& object = Object(name);
        const Engine::Rect screen =
            Engine::Canvas::Of(object)->CanvasToScreen(object.GetTransform().GetWorldRect());
        // k is picture pixels per screen unit, so the result holds even if the two sizes differ.
        const glm::vec2 size = host->GetWorld().GetUI().GetScreenSize();
        const glm::vec2 k = glm::vec2(picture.GetWidth(), picture.GetHeight()) / size;
        // Screen y points up and picture rows run down, so the top edge, max.y, becomes the
        // smallest row. In a picture 960 high at scale 1, an object from y 100 to 300 covers rows
        // 660 to 860.
        return {{screen.min.x * k.x, picture.GetHeight() - screen.max.y * k.y},
                {screen.max.x * k.x, picture.GetHeight() - screen.min.y * k.y}};
    }

    // Counts the pixels for which test is true. Edges are cut to whole pixels and the far ones are
    // left out: x from 10.2 to 20.7 visits 10 to 19. The rectangle is not clamped to the picture.
    template <typename Test>
    static int Count(const Platform::Bitmap& picture, const Engine::Rect& r, Test test) {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                n += test(glm::ivec4(picture.GetPixel(x, y)));
        return n;
    }

    // How much of the bar's row, a little below its middle, is drawn in the bar's warm colours.
    float FilledPart(const Platform::Bitmap& picture) const {
        const Engine::Rect bar = InPicture("imgProgress", picture);
        // Rows count from the top, so 0.65 is below the middle: a bar 20 pixels high starting at
        // row 800 is read at row 813.
        const int y = static_cast<int>(bar.min.y + bar.GetSize().y * 0.65f);
        // One pixel high, so Count goes along a single line and its result is a length: 100 warm
        // pixels in a bar 400 wide make 0.25.
        const Engine::Rect row{{bar.min.x, float(y)}, {bar.max.x, float(y + 1)}};
        const int warm =
            Count(picture, row, [](glm::ivec4 p) { return p.r > 200 && p.g > 90 && p.b < 110; });
        return static_cast<float>(warm) / bar.GetSize().x;
    }

    static std::string Rgb(glm::ivec4 c) { return fmt::format("{},{},{}", c.r, c.g, c.b); }

    // A failed ASSERT in here leaves Save only; the calling test is marked failed but goes on to
    // its other checks.
    void Save(const Platform::Bitmap& picture) {
        ASSERT_TRUE(Platform::Screenshot::WritePng(picture, folder / GetParam().shot));
        const char* shots = std::getenv("LIFT_SPLASH_SHOTS");
        // getenv answers null for an unset variable, so that is tested before the first character
        // is read. An empty value counts as unset.
        if (shots && *shots) {
            ASSERT_TRUE(Platform::Screenshot::WritePng(
                picture, std::filesystem::path(shots) / GetParam().shot));
        }
    }

    ::Testing::RecordingLogSink log;
    Engine::Testing::TempFolder folder;
    // Null until SetUp makes it. The log above is built with the fixture, before the host, so the
    // warnings counted at the end include those of start-up.
    std::unique_ptr<Platform::DesktopHost> host;
};

TEST_P(SplashWindowTest, DrawsTheNameTheMarkAndABarThatFillsWithGameTime) {
    Steps(TIME_LOADING * 0.25f);
    const Platform::Bitmap early = host->CaptureFrame();
    const int drawCalls = host->GetRenderer().GetDrawCalls();
    // Half the time on top of the first quarter: the second picture is at 1.5 s of 2.
    Steps(TIME_LOADING * 0.5f);
    const Platform::Bitmap later = host->CaptureFrame();
    Save(later);

    const float before = FilledPart(early), after = FilledPart(later);
    EXPECT_NEAR(before, 0.25f, 0.04f) << "a quarter of the bar after a quarter of the time";
    EXPECT_NEAR(after, 0.75f, 0.04f) << "three quarters after three quarters";
    // At the edges of the two tolerances the growth is still 0.71 - 0.29 = 0.42, so 0.4 agrees
    // with them.
    EXPECT_GT(after, before + 0.4f) << "the filled part grows between the two frames";

    const Engine::Rect title = InPicture("title", later);
    const int gold = Count(later, title, [](glm::ivec4 p) {
        return p.r > 220 && p.g > 170 && p.g < 230 && p.b < 120;
    });
    const int outline = Count(later, title, [](glm::ivec4 p) { return p.r + p.g + p.b < 90; });
    // The limits are shares of the title's area, so they hold at both window sizes: a box of 400 x
    // 100 needs more than 3200 gold pixels and 800 dark ones.
    EXPECT_GT(gold, title.GetSize().x * title.GetSize().y * 0.08f)
        << "the title's gold letters are drawn (" << gold << " pixels)";
    EXPECT_GT(outline, title.GetSize().x * title.GetSize().y * 0.02f)
        << "with their dark outline (" << outline << " pixels)";

    const Engine::Rect subtitle = InPicture("subtitle", later);
    EXPECT_GT(
        Count(later, subtitle, [](glm::ivec4 p) { return p.r > 225 && p.g > 225 && p.b > 225; }),
        subtitle.GetSize().y * 4)
        << "the subtitle's white letters on the ribbon";

    const Engine::Rect mark = InPicture("mark", later);
    const int red =
        Count(later, mark, [](glm::ivec4 p) { return p.r > 180 && p.g < 120 && p.b < 120; });
    EXPECT_GT(red, mark.GetSize().x * mark.GetSize().y * 0.05f)
        << "the barbell's red plates (" << red << " pixels)";

    // Fractions of the picture from its top left; at 540 x 960 they are the pixels (27, 48) and
    // (513, 576).
    for (const glm::vec2 at : {glm::vec2(0.05f, 0.05f), glm::vec2(0.95f, 0.6f)}) {
        const glm::ivec4 wall(later.GetPixel(static_cast<int>(at.x * later.GetWidth()),
                                             static_cast<int>(at.y * later.GetHeight())));
        // Blue must lead both other channels by more than 20, which rules out grey, and stay under
        // 200, which rules out a pale wall.
        EXPECT_TRUE(wall.b > wall.r + 20 && wall.b > wall.g + 20 && wall.b < 200)
            << "the wall is deep blue-violet at " << at.x << "," << at.y << ", got " << Rgb(wall);
    }
    EXPECT_LE(drawCalls, 12) << "draw calls of a splash frame";
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0)
        << "every picture and text was found";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplashWindowTest,
                         ::testing::Values(WindowSize{540, 960, "splash.png"},
                                           WindowSize{1080, 1920, "splash-1080x1920.png"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the size is used and not the file name.
                             return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

// The pictures are small, and each file is drawn at the size its sprite declares, so the
// layout's proportions are the picture's own.
TEST(SplashPictures, AreFilesOfTheSizeTheirSpritesDeclare) {
    ::Testing::RecordingLogSink log;
    Engine::World world{Engine::WorldOptions{
        .resourceReader = std::make_unique<Platform::FileResourceReader>(
            std::vector<std::filesystem::path>{LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR})}};
    // Must come before the LoadSprite calls below, which look these sprites up.
    SplashLook::RegisterSprites(world.GetResources());
    Platform::PictureLibrary pictures;
    for (const char* path :
         {"UI/splash-backdrop", "UI/splash-rays", "UI/splash-barbell", "UI/splash-bar"}) {
        const Engine::Sprite* sprite = world.GetResources().LoadSprite(path);
        ASSERT_NE(sprite, nullptr) << path;
        // Find returns a reference and so cannot answer null; IsLoaded is asked afterwards to tell
        // whether a file was really read.
        const Platform::Bitmap& picture = pictures.Find(path, world.GetResources());
        ASSERT_TRUE(pictures.IsLoaded(path)) << path << ": expected a picture file";
        EXPECT_EQ(glm::ivec2(picture.GetWidth(), picture.GetHeight()),
                  glm::ivec2(sprite->width, sprite->height))
            << path;
        // The limit is on the area, not the sides: 1024 x 256 would just pass.
        EXPECT_LE(picture.GetWidth() * picture.GetHeight(), 512 * 512) << path << " is small";
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace Game
