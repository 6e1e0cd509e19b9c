// The sprite atlas in a window: a page's texture grows as its shelves reach down, and the
// pictures placed before, in earlier frames or earlier in the same frame, still draw from
// the right rows; after a lost context the grown pages come back whole.
#include "platform/desktop/UiPass.h"

#include "platform/desktop/GlWindow.h"
#include "platform/desktop/Screenshot.h"
#include "tests/desktop/GameWindowTest.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
namespace {

constexpr int PICTURES = 36;
constexpr int SIDE = 128;  // pixels of each picture, as the game's icons
constexpr float DRAWN = 48.f;

class UiPassAtlasWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Testing::HasDisplay()) GTEST_SKIP() << Testing::NO_DISPLAY;
        GlWindow::Options options;
        options.title = "Lifting Game (atlas test)";
        options.vsync = false;
        window = std::make_unique<GlWindow>(options);
        fonts = std::make_unique<FontLibrary>();
        pass = std::make_unique<UiPass>(*fonts);
        for (int i = 0; i < PICTURES; ++i) {
            Bitmap b(SIDE, SIDE);
            const glm::u8vec4 colour = ColourOf(i);
            for (int y = 0; y < SIDE; ++y)
                for (int x = 0; x < SIDE; ++x) b.SetPixel(x, y, colour);
            pictures.push_back(std::move(b));
            paths.push_back("Test/picture" + std::to_string(i));
        }
    }
    void TearDown() override {
        pass.reset();  // its GL objects go while the context is current
        fonts.reset();
        window.reset();
    }

    static glm::u8vec4 ColourOf(int i) {
        return {static_cast<std::uint8_t>(40 + i * 6), static_cast<std::uint8_t>(250 - i * 5),
                static_cast<std::uint8_t>((i * 97) % 256), 255};
    }
    // Picture i's square on screen: a grid of DRAWN-pixel squares from the lower left.
    static Engine::Rect RectOf(int i) {
        const glm::vec2 at(8.f + static_cast<float>(i % 9) * (DRAWN + 8.f),
                           8.f + static_cast<float>(i / 9) * (DRAWN + 8.f));
        return {at, at + glm::vec2(DRAWN)};
    }

    // Draws the first `count` pictures and reads the window back.
    Bitmap Draw(int count) {
        std::vector<UiDrawCommand> commands;
        for (int i = 0; i < count; ++i) {
            UiDrawCommand c;
            c.kind = UiDrawCommand::Kind::Sprite;
            c.rect = RectOf(i);
            c.spritePath = paths[static_cast<size_t>(i)];
            c.picture = &pictures[static_cast<size_t>(i)];
            commands.push_back(c);
        }
        return DrawCommands(commands);
    }

    // Draws `commands` over a black window and reads it back.
    Bitmap DrawCommands(const std::vector<UiDrawCommand>& commands) {
        const glm::ivec2 size = window->GetDrawableSize();
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        int drawCalls = 0;
        pass->Draw(commands, glm::vec2(size), drawCalls);
        return Screenshot::Capture(size.x, size.y);
    }

    // Each of the first `count` pictures shows its colour in the middle of its square.
    static void ExpectPictures(const Bitmap& shot, int count, const char* when) {
        for (int i = 0; i < count; ++i) {
            const glm::vec2 middle = RectOf(i).GetCenter();
            const glm::u8vec4 got = shot.GetPixel(
                static_cast<int>(middle.x), shot.GetHeight() - 1 - static_cast<int>(middle.y));
            const glm::u8vec4 want = ColourOf(i);
            EXPECT_NEAR(got.r, want.r, 2) << when << ": picture " << i;
            EXPECT_NEAR(got.g, want.g, 2) << when << ": picture " << i;
            EXPECT_NEAR(got.b, want.b, 2) << when << ": picture " << i;
        }
    }

    std::unique_ptr<GlWindow> window;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<UiPass> pass;
    std::vector<Bitmap> pictures;
    std::vector<std::string> paths;
};

TEST_F(UiPassAtlasWindowTest, AGrowingPageKeepsEveryPictureWhereItIsDrawnFrom) {
    ExpectPictures(Draw(3), 3, "a few pictures");
    ASSERT_EQ(pass->GetSpritePageHeights(), std::vector<int>{UiPass::SPRITE_PAGE_FIRST_HEIGHT})
        << "a few pictures fit the first rows";

    // The page grows twice within this frame, after the first pictures were placed in it.
    const Bitmap grown = Draw(PICTURES);
    ExpectPictures(grown, PICTURES, "the frame the page grew in");
    ASSERT_EQ(pass->GetSpritePageHeights(), std::vector<int>{UiPass::SPRITE_PAGE_SIZE});
    EXPECT_EQ(Draw(PICTURES).GetData(), grown.GetData()) << "the next frame draws the same";

    // A lost context: the page comes back at its grown height, every picture in place.
    pass->Forget();
    EXPECT_EQ(Draw(PICTURES).GetData(), grown.GetData()) << "after the context was lost";
    EXPECT_EQ(pass->GetSpritePageHeights(), std::vector<int>{UiPass::SPRITE_PAGE_SIZE});
}

TEST_F(UiPassAtlasWindowTest, AFixedLayerShowsOverItsPictureAndOnlyThere) {
    // One batch: a red picture tinted blue-less with a white overlay on its left half, then
    // a green picture without an overlay.
    Bitmap red(SIDE, SIDE), green(SIDE, SIDE), overlay(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            red.SetPixel(x, y, {220, 40, 40, 255});
            green.SetPixel(x, y, {40, 200, 60, 255});
            overlay.SetPixel(x, y, x < SIDE / 2 ? glm::u8vec4(255) : glm::u8vec4(0));
        }
    std::vector<UiDrawCommand> commands(2);
    commands[0].kind = commands[1].kind = UiDrawCommand::Kind::Sprite;
    commands[0].rect = RectOf(0);
    commands[0].spritePath = "Test/red";
    commands[0].picture = &red;
    commands[0].overlayPath = "Test/white-left";
    commands[0].overlay = &overlay;
    commands[0].color = {1.f, 1.f, 0.5f, 1.f};
    commands[1].rect = RectOf(1);
    commands[1].spritePath = "Test/green";
    commands[1].picture = &green;
    const Bitmap shot = DrawCommands(commands);
    const auto at = [&shot](int i, float across) {
        const Engine::Rect r = RectOf(i);
        const glm::vec2 p(r.min.x + across * DRAWN, r.GetCenter().y);
        return shot.GetPixel(static_cast<int>(p.x), shot.GetHeight() - 1 - static_cast<int>(p.y));
    };
    const glm::u8vec4 white = at(0, 0.25f), tinted = at(0, 0.75f), plain = at(1, 0.5f);
    EXPECT_GE(std::min({white.r, white.g, white.b}), 250) << "the overlay's opaque half";
    EXPECT_NEAR(tinted.r, 220, 2) << "the picture through the overlay's clear half";
    EXPECT_NEAR(tinted.g, 40, 2);
    EXPECT_NEAR(tinted.b, 20, 2) << "the picture takes the tint, the overlay does not";
    EXPECT_NEAR(plain.r, 40, 2) << "no fixed layer over the picture without one";
    EXPECT_NEAR(plain.g, 200, 2);
    EXPECT_NEAR(plain.b, 60, 2);
}

}  // namespace
}  // namespace Platform
