// The game screen in windows of several shapes (a virtual display in CI): the portrait
// layout whole inside its frame with bars beside it in a landscape window, the counters at
// the top of a taller one, the bottom row
// drawn above the test banner, a counter's text fitted alike at two portrait sizes, and
// the height label drawn under the best height while the character shrinks after a sale.
// Looks at the pictures and at the renderer's draw list. Saves its screenshots into
// LIFT_LAYOUT_SHOTS when set (as the pictures in docs/ are made). Skipped without a
// display, or when the display cannot give the window its size.
#include "apps/GameDriver.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/SceneFieldMap.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/Screenshot.h"
#include "tests/desktop/GameWindowTest.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Game {
namespace {

// What must be on the screen whole: the top bar, the side columns, the offer, the bottom row.
const char* const WHOLE[] = {
    "coinPill",
    "strengthPill",
    "GameController.textBestHeight",
    "GameController.btnSetting",
    "GameController.btnX2Speed",
    "GameController.btnAutoClick",
    "GameController.btnBag",
    "GameController.btnUpgrade",
    "ViewCurrentItem",
    "ViewNextItem",
    "ViewNextItem2",
    "GameController.btnSell",
    "GameController.btnLifting",
    "GameController.btnSellX2",
};

class GameWindow {
public:
    // Null, with the reason in `whyNot`, when the display gives another size.
    static std::unique_ptr<GameWindow> Open(int width, int height,
                                            const std::filesystem::path& dataDir,
                                            std::string& whyNot) {
        Platform::DesktopHostOptions options;
        options.dataDir = dataDir;
        options.resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        options.window.title = "Lifting Game (layout test)";
        options.window.vsync = false;
        options.window.width = width;
        options.window.height = height;
        options.testAds = Platform::TestAdSettings{};
        auto window = std::make_unique<GameWindow>();
        window->host = std::make_unique<Platform::DesktopHost>(std::move(options));
        if (window->host->GetDrawableSize() != glm::ivec2(width, height)) {
            whyNot = fmt::format("the display gave a {}x{} window, not {}x{}",
                                 window->host->GetDrawableSize().x,
                                 window->host->GetDrawableSize().y, width, height);
            return nullptr;
        }
        if (auto error = Apps::GameDriver::StartGame(window->host->GetWorld(), {.scene = "Game"}))
            throw std::runtime_error(*error);
        return window;
    }

    nlohmann::json Play(const std::string& script) {
        return Apps::Testing::PlayScript(*host, script).back();
    }
    Engine::World& World() { return host->GetWorld(); }
    Engine::GameObject& Named(const std::string& name) {
        Engine::GameObject* o = name.find('.') != std::string::npos
                                    ? SceneFieldMap::FindIn(World(), name)
                                    : World().Find(name);
        if (!o) throw std::runtime_error("nothing named " + name);
        return *o;
    }
    // The object's rectangle in screen pixels (origin bottom left).
    Engine::Rect OnScreen(const std::string& name) {
        Engine::GameObject& o = Named(name);
        return Engine::Canvas::Of(o)->CanvasToScreen(o.GetTransform().GetWorldRect());
    }
    // The picture's colour at screen pixel p (origin bottom left).
    static glm::ivec3 At(const Platform::Bitmap& picture, glm::vec2 p) {
        const int x = std::clamp(static_cast<int>(p.x), 0, picture.GetWidth() - 1);
        const int y =
            std::clamp(picture.GetHeight() - 1 - static_cast<int>(p.y), 0, picture.GetHeight() - 1);
        return glm::ivec3(glm::u8vec3(picture.GetPixel(x, y)));
    }
    const std::vector<Platform::UiDrawCommand>& Commands() {
        return host->GetRenderer().GetUiDrawList().GetCommands();
    }

    std::unique_ptr<Platform::DesktopHost> host;
};

struct Shape {
    int width;
    int height;
    const char* shot;
};

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::Testing::HasDisplay()) GTEST_SKIP() << Platform::Testing::NO_DISPLAY;
    }
    std::unique_ptr<GameWindow> Open(int width, int height) {
        std::string whyNot;
        auto window =
            GameWindow::Open(width, height, folder / fmt::format("{}x{}", width, height), whyNot);
        if (!window) ADD_FAILURE() << whyNot;
        return window;
    }
    static void Save(const Platform::Bitmap& picture, const char* name) {
        const char* shots = std::getenv("LIFT_LAYOUT_SHOTS");
        if (shots && *shots)
            ASSERT_TRUE(
                Platform::Screenshot::WritePng(picture, std::filesystem::path(shots) / name));
    }
    static std::string Rgb(glm::ivec3 c) { return fmt::format("{},{},{}", c.r, c.g, c.b); }

    Engine::Testing::TempFolder folder;
};

class LayoutWindowTest : public LayoutFixture, public ::testing::WithParamInterface<Shape> {};

TEST_P(LayoutWindowTest, TheWholeLayoutIsDrawnInsideItsFrameAndTheBottomRowAboveTheBanner) {
    const Shape shape = GetParam();
    auto window = Open(shape.width, shape.height);
    if (!window) return;
    const nlohmann::json ready = window->Play("wait 1.5\nstate\n");
    ASSERT_EQ(ready["ads"]["banner"], "bottom") << ready["ads"].dump();
    const Platform::Bitmap picture = window->host->CaptureFrame();
    Save(picture, shape.shot);

    const glm::vec2 screen(shape.width, shape.height);
    const Engine::Rect frame = window->World().GetUI().GetFrame();
    const float portrait = 1080.f / 1920.f;
    EXPECT_NEAR(frame.GetSize().x / frame.GetSize().y, std::min(portrait, screen.x / screen.y),
                2.f / shape.height)
        << "a portrait frame in a wider window, the whole window otherwise";
    EXPECT_NEAR(frame.min.x, screen.x - frame.max.x, 1.f) << "centred";
    for (const char* name : WHOLE) {
        SCOPED_TRACE(name);
        const Engine::Rect r = window->OnScreen(name);
        EXPECT_GE(r.min.x, frame.min.x - 0.5f);
        EXPECT_LE(r.max.x, frame.max.x + 0.5f);
        EXPECT_GE(r.min.y, -0.5f);
        EXPECT_LE(r.max.y, screen.y + 0.5f) << "on the screen";
    }
    // The counters keep to the top of the frame, the bottom row to its bottom, as in the
    // reference layout (35 and 160 units off the edges).
    const float scale = Engine::Canvas::Of(window->Named("coinPill"))->GetScaleFactor();
    EXPECT_NEAR((frame.max.y - window->OnScreen("coinPill").max.y) / scale, 35.f, 1.f);
    EXPECT_LT(window->OnScreen("GameController.btnLifting").min.y / scale, 200.f);
    // Every label and picture of the game lies inside the frame, never in a bar.
    for (const Platform::UiDrawCommand& c : window->Commands()) {
        if (c.rect.min == c.rect.max) continue;  // a text in the scene
        EXPECT_GE(c.rect.min.x, frame.min.x - 1.f) << c.text;
        EXPECT_LE(c.rect.max.x, frame.max.x + 1.f) << c.text;
    }
    if (frame.min.x >= 2.f) {
        // The bars: the scene's background, one colour from top to bottom, on both sides.
        const glm::ivec3 bar = GameWindow::At(picture, {frame.min.x * 0.5f, screen.y * 0.5f});
        for (float fy : {0.02f, 0.3f, 0.6f, 0.98f}) {
            EXPECT_EQ(GameWindow::At(picture, {1.f, screen.y * fy}), bar) << fy;
            EXPECT_EQ(GameWindow::At(picture, {screen.x - 2.f, screen.y * fy}), bar) << fy;
        }
        EXPECT_LT(bar.r, 90) << "a deep violet, got " << Rgb(bar);
        EXPECT_GT(bar.b, bar.r) << "a deep violet, got " << Rgb(bar);
    }

    // The banner keeps to its strip; LIFT's lowest part is drawn red above it.
    const Engine::Rect banner = window->OnScreen("TestAdBanner");
    const Engine::Rect lift = window->OnScreen("GameController.btnLifting");
    const float outline =
        window->Named("GameController.btnLifting")
            .GetComponent<Engine::Image>()
            ->GetOutline()
            .width *
        Engine::Canvas::Of(window->Named("GameController.btnLifting"))->GetScaleFactor();
    EXPECT_LT(banner.max.y, lift.min.y - outline) << "the banner stops below LIFT's outline";
    for (const char* name : {"GameController.btnSell", "GameController.btnSellX2"})
        EXPECT_LT(banner.max.y, window->OnScreen(name).min.y - outline) << name;
    const glm::ivec3 red =
        GameWindow::At(picture, {lift.GetCenter().x, lift.min.y + lift.GetSize().y * 0.06f});
    EXPECT_TRUE(red.r > 170 && red.g < 110) << "LIFT's bottom is drawn, got " << Rgb(red);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutWindowTest,
                         ::testing::Values(Shape{540, 960, "layout-540x960.png"},
                                           Shape{960, 540, "layout-960x540.png"},
                                           Shape{1080, 1920, "layout-1080x1920.png"},
                                           Shape{600, 1300, "layout-600x1300.png"}),
                         [](const auto& info) {
                             return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

using LayoutTextWindowTest = LayoutFixture;

TEST_F(LayoutTextWindowTest, ACounterTextIsFittedAlikeAtBothPortraitSizes) {
    // Counters that fit, that are shrunk to fit and that are cut short in the coin pill.
    const std::vector<std::string> texts = {"25270K",     "9999999",     "1234567890",
                                            "252700000K", "12345678901", "8"};
    struct Drawn {
        std::string text;
        float size;  // pixels per em over the frame's height
    };
    std::vector<std::vector<Drawn>> bySize;
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        auto window = Open(size.x, size.y);
        if (!window) return;
        window->Play("wait 0.5\n");
        std::vector<Drawn> drawn;
        for (const std::string& text : texts) {
            window->Named("GameController.textCoin").GetComponent<Engine::Label>()->SetText(text);
            window->Play("frames 1\n");
            const Engine::Rect box = window->OnScreen("GameController.textCoin");
            std::optional<Drawn> found;
            for (const Platform::UiDrawCommand& c : window->Commands())
                if (c.kind == Platform::UiDrawCommand::Kind::Text &&
                    glm::all(glm::lessThan(glm::abs(c.rect.min - box.min), glm::vec2(0.5f))) &&
                    glm::all(glm::lessThan(glm::abs(c.rect.max - box.max), glm::vec2(0.5f))))
                    found = Drawn{std::string(c.text), c.pixelSize / size.y};
            ASSERT_TRUE(found) << text << " is drawn at " << size.x << "x" << size.y;
            drawn.push_back(*found);
        }
        bySize.push_back(std::move(drawn));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(bySize[0][i].text, bySize[1][i].text) << "cut alike (or not at all)";
        EXPECT_NEAR(bySize[0][i].size, bySize[1][i].size, 1e-6f) << "shrunk alike";
    }
    EXPECT_EQ(bySize[1][0].text, "25270K") << "the counter reads whole";
}

TEST_F(LayoutTextWindowTest, TheHeightLabelIsDrawnUnderTheBestHeightWhileTheCharacterShrinks) {
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(960, 540)}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        auto window = Open(size.x, size.y);
        if (!window) return;
        GameData::Get().UpdateStrength(100000);  // a tall character, a best of his height
        window->Play("wait 1.5\n");
        GameController::Get().OnBtnSellClick();
        int frames = 0;
        for (int i = 0; i < 40; ++i) {
            window->Play("frames 1\n");
            const Platform::UiDrawCommand* height = nullptr;
            const Platform::UiDrawCommand* best = nullptr;
            for (const Platform::UiDrawCommand& c : window->Commands()) {
                if (c.kind != Platform::UiDrawCommand::Kind::Text) continue;
                if (c.text.starts_with("Best:"))
                    best = &c;
                else if (c.rect.min == c.rect.max && c.text.ends_with("ft"))
                    height = &c;
            }
            ASSERT_TRUE(best);
            if (!height) continue;
            ++frames;
            const float top = Platform::UiDrawList::SceneTextTop(
                height->rect.min.y, height->pixelSize, height->textOutline.width);
            EXPECT_LE(top, best->rect.min.y)
                << "frame " << i << ": \"" << height->text << "\" reaches " << top << ", \""
                << best->text << "\" starts at " << best->rect.min.y;
        }
        EXPECT_GT(frames, 30) << "the height label is drawn";
    }
}

}  // namespace
}  // namespace Game
