// The game's answers in the real window (a virtual display in CI): the boosts' badges in
// place of their hidden buttons, and the bag's coin button grey while the coins fall short
// and green once they cover the price, read from the pixels drawn. Skipped without a
// display. With LIFT_POPUP_SHOTS set to a folder, the pictures are saved there too.
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/GameData.h"
#include "game/ViewCurrentItem.h"
#include "tests/desktop/GameWindowTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace Engine {
namespace {

// Plays short scripts in the windowed game, captures frames and judges them by the colours at
// fractions of a field's rectangle. Each test changes the game between two captures, by starting
// boosts, holding the mouse button or adding coins, and lets frames or time pass before the second
// capture so that the change is drawn. Colours are checked against loose ranges or against the
// earlier frame, not against exact values.
class FeedbackWindowTest : public Platform::Testing::GameWindowTest {
protected:
    FeedbackWindowTest() : GameWindowTest("feedback test") {}
    void SetUp() override {
        GameWindowTest::SetUp();
        // A skip or a fatal failure in the base's SetUp ends only that function, so this one has
        // to check for it and return before it plays anything.
        if (IsSkipped() || HasFatalFailure()) return;
        Play("wait 0.3\n");
    }

    // Near-white pixels in the part of `r` between the fractions fy0 and fy1 from its top.
    static int WhitePixels(const Platform::Bitmap& picture, const Rect& r, float fy0, float fy1) {
        int n = 0;
        const float h = r.GetSize().y;
        // Rows count downward from the rectangle's top and the end row is left out: for rows 100
        // to 200, the fractions 0.25 and 0.5 scan rows 125 to 149.
        for (int y = static_cast<int>(r.min.y + h * fy0); y < static_cast<int>(r.min.y + h * fy1);
             ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const glm::u8vec4 p = picture.GetPixel(x, y);
                // The comparison adds 1 or 0; a pixel counts only with all three channels at 226
                // or more.
                n += p.r > 225 && p.g > 225 && p.b > 225;
            }
        return n;
    }
    static void Save(const Platform::Bitmap& picture, const char* file) {
        SaveIfAsked("LIFT_POPUP_SHOTS", picture, file);
    }
};

TEST_F(FeedbackWindowTest, EachRunningBoostIsABadgeWithItsIconAndClockWhereItsButtonWas) {
    const Platform::Bitmap before = host->CaptureFrame();
    struct Boost {
        const char* button;
        const char* badge;
        glm::ivec3 buttonColour{0};
    };
    Boost boosts[] = {{"GameController.btnX2Speed", "ViewCurrentItem.countDownX2Speed"},
                      {"GameController.btnAutoClick", "ViewCurrentItem.countDownAutoClick"}};
    // The colours have to be read from the frame taken before the boosts start, since the buttons
    // are hidden while they run.
    for (Boost& b : boosts)
        b.buttonColour = At(before, InPicture(Field(b.button), before), 0.1f, 0.5f);

    Game::ViewCurrentItem::Get().SetX2Speed();
    Game::ViewCurrentItem::Get().SetAutoClick();
    Play("wait 1.3\n");
    const Platform::Bitmap picture = host->CaptureFrame();
    Save(picture, "boost-badges.png");
    EXPECT_LE(host->GetRenderer().GetDrawCalls(), 30) << "the badges keep the game screen's draws";
    for (const Boost& b : boosts) {
        SCOPED_TRACE(b.badge);
        EXPECT_FALSE(Field(b.button).IsActiveInHierarchy());
        const GameObject& badge = Field(b.badge);
        ASSERT_TRUE(badge.IsActiveInHierarchy());
        const Rect place = InPicture(badge, picture);
        // The hidden button is not drawn but still has its rectangle, so the two centres can be
        // compared, within a pixel.
        const Rect buttonPlace = InPicture(Field(b.button), picture);
        EXPECT_NEAR(place.GetCenter().x, buttonPlace.GetCenter().x, 1.f);
        EXPECT_NEAR(place.GetCenter().y, buttonPlace.GetCenter().y, 1.f) << "in the button's place";
        const glm::ivec3 face = At(picture, place, 0.1f, 0.5f);
        EXPECT_LT(face.r + face.g + face.b, b.buttonColour.r + b.buttonColour.g + b.buttonColour.b)
            << "a darker shade of the button: " << Rgb(face) << " against " << Rgb(b.buttonColour);
        // Taking away the smallest channel leaves the hue without its grey share: a face of (40,
        // 60, 110) becomes (0, 20, 70) and a button of (80, 120, 220) becomes (0, 40, 140). Blue
        // exceeds green in both, so they pass as one hue although one is darker.
        const glm::ivec3 hue = face - glm::ivec3(std::min({face.r, face.g, face.b}));
        const glm::ivec3 buttonHue =
            b.buttonColour -
            glm::ivec3(std::min({b.buttonColour.r, b.buttonColour.g, b.buttonColour.b}));
        EXPECT_EQ(hue.b > hue.g, buttonHue.b > buttonHue.g) << "of the same hue";
        EXPECT_GT(WhitePixels(picture, place, 0.6f, 0.95f), 40) << "the clock below";
        EXPECT_GT(WhitePixels(picture, place, 0.12f, 0.5f), 40) << "the icon above";
        const Transform* time = badge.GetTransform().Find("textTime");
        ASSERT_NE(time, nullptr);
        // The exact text hangs on the 1.3 second wait above; with a longer wait the clock runs on
        // and this text has to change too.
        EXPECT_EQ(time->GetGameObject().GetComponent<Label>()->GetText(), "1:58");
    }
}

TEST_F(FeedbackWindowTest, AButtonHeldByTheMouseDrawsSmallerAndDarkerUntilItsRelease) {
    GameObject& sell = Field("GameController.btnSell");
    const Platform::Bitmap before = host->CaptureFrame();
    const Rect place = InPicture(sell, before);
    // Inside the face of the button, and on the wall just outside its left edge, which a
    // smaller button uncovers.
    const glm::ivec3 face = At(before, place, 0.12f, 0.5f);
    const glm::ivec3 edge = At(before, place, 0.015f, 0.5f);

    // Only the press is sent, so the button stays held until the matching release further down.
    PushMouseButton(sell, true);
    Play("frames 2\nwait 0.5\n");  // held well past the ease of a tap
    const Platform::Bitmap held = host->CaptureFrame();
    // Sampled through the rectangle measured before the press, so both frames are read at the same
    // screen points however the button is scaled now.
    const glm::ivec3 heldFace = At(held, place, 0.12f, 0.5f);
    EXPECT_LT(heldFace.r + heldFace.g + heldFace.b, face.r + face.g + face.b - 30)
        << "darker while held: " << Rgb(heldFace) << " against " << Rgb(face);
    EXPECT_NE(At(held, place, 0.015f, 0.5f), edge) << "and smaller: its edge moved in";
    Save(held, "button-pressed.png");

    PushMouseButton(sell, false);
    Play("frames 2\nwait 0.4\n");
    const Platform::Bitmap released = host->CaptureFrame();
    const glm::ivec3 back = At(released, place, 0.12f, 0.5f);
    // The limit is on the sum of the three channels' differences: 4 in each still passes, 5 in
    // each does not.
    EXPECT_LE(glm::abs(back - face).r + glm::abs(back - face).g + glm::abs(back - face).b, 12)
        << "back after the release: " << Rgb(back) << " against " << Rgb(face);
}

TEST_F(FeedbackWindowTest, TheBagsCoinButtonIsGreyUntilTheCoinsCoverThePrice) {
    // The order matters: the bag has to be open before its cell can be tapped, and the state is
    // read last, after both taps.
    const nlohmann::json open =
        Play("tap GameController.btnBag\nwait 0.5\ntap ItemBag[1].btnSelect\nwait 0.2\nstate\n");
    ASSERT_EQ(open["popups"], nlohmann::json::array({"PopupBag"})) << open.dump();
    const Platform::Bitmap shortOf = host->CaptureFrame();
    Save(shortOf, "coin-button-disabled.png");
    const glm::ivec3 grey =
        At(shortOf, InPicture(Field("PopupBag.btnBuyCoin"), shortOf), 0.5f, 0.15f);
    // Grey means neighbouring channels lie close together and red is neither dark nor bright:
    // (130, 135, 150) passes, while a green such as (60, 170, 70) fails with red and green 110
    // apart.
    EXPECT_TRUE(std::abs(grey.r - grey.g) < 25 && std::abs(grey.g - grey.b) < 30 && grey.r > 90 &&
                grey.r < 170)
        << "no coins: grey, got " << Rgb(grey);

    // The coins arrive while the bag stays open and nothing is tapped afterwards, so the button
    // has to follow the new amount by itself within three frames.
    Game::GameData::Get().UpdateCoin(100);
    Play("frames 3\n");
    const Platform::Bitmap covered = host->CaptureFrame();
    const glm::ivec3 green =
        At(covered, InPicture(Field("PopupBag.btnBuyCoin"), covered), 0.5f, 0.15f);
    EXPECT_TRUE(green.g > green.r + 60 && green.g > green.b + 60)
        << "100 coins: green, got " << Rgb(green);
}

}  // namespace
}  // namespace Engine
