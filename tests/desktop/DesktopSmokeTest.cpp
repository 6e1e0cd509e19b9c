// The windowed game on a real display (a virtual one in CI): a scripted session lifts,
// a mouse click on the sell button sells, and the saved screenshot shows the scene, the
// sell and lift buttons and the counters where the scene's layout puts them. Skipped
// without a display.
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/PopupAutoClick.h"
#include "game/PopupBag.h"
#include "game/PopupSetting.h"
#include "game/PopupUpgrade.h"
#include "game/PopupX2Speed.h"
#include "game/SceneFieldMap.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/Screenshot.h"
#include "tests/desktop/GameWindowTest.h"
#include "tests/support/DriverRun.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

class DesktopSmokeTest : public Platform::Testing::GameWindowTest {
protected:
    DesktopSmokeTest() : GameWindowTest("smoke test") {}

    static int WhitePixels(const Platform::Bitmap& picture, const Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const glm::u8vec4 p = picture.GetPixel(x, y);
                n += p.r > 225 && p.g > 225 && p.b > 225;
            }
        return n;
    }
};

TEST_F(DesktopSmokeTest, ScriptedLiftAndClickedSaleAreDrawnWhereTheLayoutPutsThem) {
    const nlohmann::json lifted = Play(
        "wait 0.5\n"
        "tap GameController.btnLifting\nwait 1\n"
        "tap GameController.btnLifting\nwait 1\n"
        "state\n");
    ASSERT_GT(lifted["strength"].get<int>(), 0) << lifted.dump();

    // The sale by a real mouse click at the sell button, through SDL's event queue.
    Click(Field("GameController.btnSell"));
    const nlohmann::json sold = Play("wait 0.5\nstate\n");
    EXPECT_EQ(sold["strength"], 0) << sold.dump();
    EXPECT_GE(sold["coin"].get<int>(), lifted["strength"].get<int>())
        << "the click sold the strength";

    const Platform::Bitmap picture = host->CaptureFrame();
    ASSERT_EQ(glm::ivec2(picture.GetWidth(), picture.GetHeight()), host->GetDrawableSize());
    const std::filesystem::path png = folder / "smoke.png";
    ASSERT_TRUE(Platform::Screenshot::WritePng(picture, png));
    int w = 0, h = 0, channels = 0;
    unsigned char* decoded = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr) << "the screenshot is a readable PNG";
    EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(picture.GetWidth(), picture.GetHeight()));
    EXPECT_EQ(0, std::memcmp(decoded, picture.GetData().data(), picture.GetData().size()));
    stbi_image_free(decoded);
    // Streamed to the file in bands, the last one short (a height not a multiple of the
    // band's): the same picture, row for row.
    const glm::ivec2 part(picture.GetWidth(), picture.GetHeight() - 7);
    ASSERT_NE(part.y % Platform::Screenshot::BAND_ROWS, 0);
    const Platform::Bitmap captured = Platform::Screenshot::Capture(part.x, part.y);
    const std::filesystem::path streamed = folder / "streamed.png";
    ASSERT_TRUE(Platform::Screenshot::SaveFramebuffer(part.x, part.y, streamed));
    decoded = stbi_load(streamed.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr) << "the streamed screenshot is a readable PNG";
    EXPECT_EQ(glm::ivec2(w, h), part);
    EXPECT_EQ(0, std::memcmp(decoded, captured.GetData().data(), captured.GetData().size()));
    stbi_image_free(decoded);

    std::set<int> colours;  // 4 bits a channel
    for (int y = 0; y < picture.GetHeight(); y += 3)
        for (int x = 0; x < picture.GetWidth(); x += 3) {
            const glm::u8vec4 p = picture.GetPixel(x, y);
            colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
        }
    EXPECT_GT(colours.size(), 60u) << "the picture is not blank";

    const Rect sellRect = InPicture(Field("GameController.btnSell"), picture);
    const glm::ivec3 orange = At(picture, sellRect, 0.1f, 0.5f);
    EXPECT_TRUE(orange.r > 200 && orange.g > 100 && orange.g < 190 && orange.b < 90)
        << "the sell button is orange at its left end, got " << orange.r << "," << orange.g << ","
        << orange.b;
    EXPECT_GT(WhitePixels(picture, sellRect), 50) << "its caption is drawn";

    const Rect liftRect = InPicture(Field("GameController.btnLifting"), picture);
    const glm::ivec3 red = At(picture, liftRect, 0.5f, 0.85f);
    EXPECT_TRUE(red.r > 180 && red.g < 110 && red.b < 120)
        << "the round lift button is red near its bottom, got " << red.r << "," << red.g << ","
        << red.b;
    const glm::ivec3 corner = At(picture, liftRect, 0.03f, 0.03f);
    EXPECT_FALSE(corner.r > 180 && corner.g < 110 && corner.b < 120)
        << "and round: its corner is not red";

    for (const char* counter : {"GameController.textCoin", "GameController.textStrength"}) {
        const GameObject& label = Field(counter);
        EXPECT_GT(WhitePixels(picture, InPicture(label, picture)), 30) << counter << " is drawn";
    }
    const Transform* coinIcon =
        Field("GameController.textCoin").GetTransform().GetParent()->Find("coinIcon");
    ASSERT_NE(coinIcon, nullptr);
    const glm::ivec3 gold = At(picture, InPicture(coinIcon->GetGameObject(), picture), 0.5f, 0.7f);
    EXPECT_TRUE(gold.r > 180 && gold.g > 120 && gold.b < 120)
        << "the coin counter's icon is gold, got " << gold.r << "," << gold.g << "," << gold.b;
}

TEST_F(DesktopSmokeTest, ResizedWindowKeepsTheUiOnItsPixelsAndALostContextIsRebuilt) {
    Play("wait 0.3\n");
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 360, 640);
    for (int i = 0; i < 30 && host->GetDrawableSize() != glm::ivec2(360, 640); ++i)
        host->RunFrame();
    host->RunFrames(2);
    ASSERT_EQ(host->GetDrawableSize(), glm::ivec2(360, 640)) << "the window manager did not resize";
    EXPECT_EQ(host->GetWorld().GetUI().GetScreenSize(), glm::vec2(360.f, 640.f))
        << "the UI follows the drawable";

    const Platform::Bitmap before = host->CaptureFrame();
    ASSERT_EQ(before.GetWidth(), 360);
    host->GetRenderer().OnContextLost();  // as after a phone's pause: every GL object made again
    const Platform::Bitmap after = host->CaptureFrame();
    ASSERT_EQ(after.GetData().size(), before.GetData().size());
    EXPECT_EQ(0,
              std::memcmp(after.GetData().data(), before.GetData().data(), before.GetData().size()))
        << "the rebuilt renderer draws the same picture";
    const glm::ivec3 sell =
        At(after, InPicture(Field("GameController.btnSell"), after), 0.1f, 0.5f);
    EXPECT_GT(sell.r, 200) << "the sell button is where the smaller screen puts it";
}

TEST_F(DesktopSmokeTest, BagOpenOverTheGameIsDrawnWhereItsLayoutPutsItAndEachPopupShows) {
    Play("wait 0.3\n");
    const Platform::Bitmap game = host->CaptureFrame();
    const nlohmann::json opened = Play("tap GameController.btnBag\nwait 0.5\nstate\n");
    ASSERT_EQ(opened["popups"], nlohmann::json::array({"PopupBag"})) << opened.dump();
    const Platform::Bitmap bag = host->CaptureFrame();

    // The veil dims the game outside the panel.
    const Rect wall = InPicture(Field("GameController.btnX2Speed"), bag);
    const glm::ivec3 bright = At(game, wall, 0.5f, 0.9f), dimmed = At(bag, wall, 0.5f, 0.9f);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (bright.r + bright.g + bright.b) * 6 / 10)
        << "expected the game dimmed, got " << Rgb(bright) << " then " << Rgb(dimmed);

    // Cells in the grid, tinted by state: in use green, the next orange, locked violet.
    const Rect inUse = InPicture(Field("ItemBag[0].btnSelect"), bag);
    const Rect next = InPicture(Field("ItemBag[1].btnSelect"), bag);
    const Rect locked = InPicture(Field("ItemBag[2].btnSelect"), bag);
    EXPECT_NEAR(next.min.y, inUse.min.y, 1.f) << "one row";
    EXPECT_GT(next.min.x, inUse.max.x) << "side by side, left to right";
    const glm::ivec3 green = At(bag, inUse, 0.06f, 0.5f);
    EXPECT_TRUE(green.g > 130 && green.g > green.r + 40 && green.g > green.b + 40)
        << "in use: " << Rgb(green);
    const glm::ivec3 orange = At(bag, next, 0.06f, 0.5f);
    EXPECT_TRUE(orange.r > 180 && orange.g > 80 && orange.g < 170 && orange.b < 90)
        << "next: " << Rgb(orange);
    const glm::ivec3 violet = At(bag, locked, 0.06f, 0.5f);
    EXPECT_TRUE(violet.b > violet.r + 40 && violet.b > violet.g + 40 && violet.r < 120)
        << "locked: " << Rgb(violet);
    const Rect close = InPicture(Field("PopupBag.btnClose"), bag);
    const glm::ivec3 red = At(bag, close, 0.5f, 0.12f);
    EXPECT_TRUE(red.r > 180 && red.g < 110) << "the close button: " << Rgb(red);
    EXPECT_GT(WhitePixels(bag, InPicture(Field("PopupBag.textName"), bag)), 30)
        << "the detail panel's name";
    EXPECT_LE(host->GetRenderer().GetDrawCalls(), 150) << "draw calls with the bag open";

    // Screenshots of every popup, for the documentation, when asked for.
    const char* shots = std::getenv("LIFT_POPUP_SHOTS");
    auto save = [&](const char* name) {
        host->RunFrames(2);
        if (shots && *shots)
            ASSERT_TRUE(Platform::Screenshot::WritePng(host->CaptureFrame(),
                                                       std::filesystem::path(shots) / name));
    };
    save("popup-bag.png");
    Play("tap PopupBag.btnClose\nwait 0.4\n");
    EXPECT_FALSE(Game::PopupBag::IsCreated());
    Play("tap GameController.btnUpgrade\nwait 0.5\n");
    save("popup-upgrade.png");
    Play("tap PopupUpgrade.btnClose\nwait 0.4\ntap GameController.btnSetting\nwait 0.5\n");
    save("popup-setting.png");
    Play("tap PopupSetting.btnClose\nwait 0.4\n");
    Game::PopupX2Speed::INSTANCE().Show();
    Play("wait 3.5\n");
    save("popup-x2speed.png");
    Play("tap PopupX2Speed.btnNoThanks\nwait 0.4\n");
    Game::PopupAutoClick::INSTANCE().Show();
    Play("wait 0.5\n");
    save("popup-autoclick.png");
    const nlohmann::json last = Play("state\n");
    EXPECT_EQ(last["popups"], nlohmann::json::array({"PopupAutoClick"}));
}

struct Difference {
    int differing = 0;  // pixels with a channel more than the threshold apart
    int worst = 0;
};

Difference Compare(const Platform::Bitmap& a, const Platform::Bitmap& b, int threshold) {
    Difference out;
    EXPECT_EQ(a.GetData().size(), b.GetData().size());
    for (size_t i = 0; i + 3 < std::min(a.GetData().size(), b.GetData().size()); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k)
            d = std::max(d, std::abs(int(a.GetData()[i + k]) - int(b.GetData()[i + k])));
        out.differing += d > threshold;
        out.worst = std::max(out.worst, d);
    }
    return out;
}

TEST_F(DesktopSmokeTest, TheStaticPictureShowsWhatDrawingTheGymEveryFrameShows) {
    // The lift lands half a second after the tap; then the camera moves for 0.3 s.
    Play("wait 0.5\ntap GameController.btnLifting\nwait 1.5\n");
    Platform::MeshPass& meshes = host->GetRenderer().GetMeshPass();
    host->CaptureFrame();
    const int redraws = meshes.GetStaticRedraws();
    const Platform::Bitmap cached = host->CaptureFrame();
    ASSERT_TRUE(meshes.UsedStaticPicture()) << "a single-sampled window uses the picture";
    EXPECT_EQ(meshes.GetStaticRedraws(), redraws) << "nothing static changed";
    EXPECT_TRUE(meshes.CopiedStaticPicture()) << "Mesa copies the picture onto the window";

    // Drawn by its program, as where the copy fails: the same pixels.
    meshes.SetPictureCopyAllowed(false);
    const Platform::Bitmap drawn = host->CaptureFrame();
    meshes.SetPictureCopyAllowed(true);
    EXPECT_FALSE(meshes.CopiedStaticPicture());
    EXPECT_EQ(Compare(drawn, cached, 0).differing, 0);

    meshes.SetStaticPictureAllowed(false);
    const Platform::Bitmap direct = host->CaptureFrame();
    EXPECT_FALSE(meshes.UsedStaticPicture());
    meshes.SetStaticPictureAllowed(true);
    // The same picture, the lifter in front of the wall and on the floor with its shadow;
    // at most a rare edge pixel may differ where the picture's depth is coarser.
    const Difference d = Compare(direct, cached, 1);
    EXPECT_LE(d.differing, direct.GetWidth() / 4) << "largest difference " << d.worst;
}

// With vertex array objects, and without them as on a driver that has none: both set up
// the shifted draw's placements in the picture.
class ShiftedPictureTest : public DesktopSmokeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ShiftedPictureTest, ALiftsCameraMoveShiftsThePictureWithoutRedrawsAndLooksTheSame) {
    host->GetRenderer().SetVertexArraysAllowed(GetParam());
    Play("wait 1\n");  // the first framing of the camera done
    ASSERT_EQ(host->GetRenderer().UsesVertexArrays(), GetParam());
    Platform::MeshPass& meshes = host->GetRenderer().GetMeshPass();
    const int redraws = meshes.GetStaticRedraws();
    const int shifts = meshes.GetStaticShifts();
    // The lift lands half a second after the tap; then for 0.3 s the camera backs off and
    // the hall grows. A tenth of a second into that:
    Play("tap GameController.btnLifting\n");
    for (int frame = 0; frame < 120 && !meshes.ShiftedStaticPicture(); ++frame) host->RunFrames(1);
    ASSERT_TRUE(meshes.ShiftedStaticPicture()) << "the lift moved the camera";
    host->RunFrames(5);
    const Platform::Bitmap shifted = host->CaptureFrame();
    ASSERT_TRUE(meshes.ShiftedStaticPicture()) << "the camera is moving";
    EXPECT_EQ(meshes.GetStaticRedraws(), redraws) << "no redraw while the camera moves";

    meshes.SetStaticPictureAllowed(false);
    const Platform::Bitmap direct = host->CaptureFrame();
    meshes.SetStaticPictureAllowed(true);
    // Shifted, the gym's pixels come from where their surfaces were: edges may land a pixel
    // off and the lighting that follows the eye is a frame old, nothing a player could see.
    const Difference d = Compare(direct, shifted, 6);
    EXPECT_LE(d.differing, direct.GetWidth()) << "largest difference " << d.worst;
    // A texel of another surface (taken without the depth check) differs far more.
    EXPECT_LE(Compare(direct, shifted, 24).differing, 10);
    // And the colours did come from the picture, a frame old in many pixels by a little:
    // without the picture's placements every fetch fails its depth check and the gym is lit
    // afresh (the same as drawn directly but for the blobs, some 150 pixels).
    EXPECT_GT(Compare(direct, shifted, 0).differing, 10 * direct.GetWidth())
        << "the shifted draw took its colours from the picture";

    Play("wait 1\n");
    EXPECT_EQ(meshes.GetStaticRedraws(), redraws + 1) << "drawn afresh once, as the view rests";
    EXPECT_GE(meshes.GetStaticShifts() - shifts, 10) << "the frames of the move were shifted";
    EXPECT_TRUE(meshes.UsedStaticPicture());
    EXPECT_FALSE(meshes.ShiftedStaticPicture());
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, ShiftedPictureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVertexArrayObjects"
                                               : "WithoutVertexArrayObjects";
                         });

}  // namespace
}  // namespace Engine
