// What the UI pass is asked to draw: canvas rectangles in screen pixels and hierarchy
// order, badges and pictures from sprites, pressed buttons scaled with their children,
// hidden and invisible things left out, texts placed in the scene projected through the
// camera, and labels' texts shrunk or cut short to fit their rectangles.
#include "platform/desktop/UiDrawList.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Resources.h"
#include "engine/ScrollView.h"
#include "engine/Text3D.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "platform/local/FileResourceReader.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
namespace {

using Kind = Platform::UiDrawCommand::Kind;

// Builds a small world around one canvas, turns it into draw commands with a UiDrawList and checks
// the commands by index, so the drawing order is part of what the tests pin down. Each test places
// objects in canvas units, sometimes steps the world to run input, then calls Collect and compares
// pixels. The screen is half the reference size, so an unscaled canvas length of 40 is expected as
// 20. The world, picture and font libraries and the list live in the fixture and are fresh for
// each test.
void ExpectRect(const Rect& actual, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(actual.min.x, min.x, 1e-3f) << what << ": left";
    EXPECT_NEAR(actual.min.y, min.y, 1e-3f) << what << ": bottom";
    EXPECT_NEAR(actual.max.x, max.x, 1e-3f) << what << ": right";
    EXPECT_NEAR(actual.max.y, max.y, 1e-3f) << what << ": top";
}

class UiDrawListTest : public ::testing::Test {
protected:
    // Sprites are registered before a test names them: a badge, a picture with an overlay path,
    // and one with neither style nor overlay given. The canvas is made here too, since MakeRect
    // falls back to it as the parent.
    UiDrawListTest() {
        Resources& resources = world.GetResources();
        resources.RegisterSprite({"UI/bag", 128, 128, SpriteStyle::Badge});
        resources.RegisterSprite({"UI/coin", 128, 128, SpriteStyle::Picture, "UI/coin-outline"});
        resources.RegisterSprite({"UI/nothing", 128, 128});
        canvas = world.CreateObject("canvas").AddComponent<Canvas>();
    }

    // An object with a rectangle of `size` centred at `centre` in its parent's rectangle.
    GameObject& MakeRect(const std::string& name, glm::vec2 centre, glm::vec2 size,
                         Transform* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent ? parent : &canvas->GetTransform());
        Transform& t = o.GetTransform();
        t.MakeRect();
        // Both anchors sit on the parent's lower left corner, so the size delta is the whole size
        // and positions count from that corner. A child at x 200 in a parent whose left edge is at
        // 340 is centred at canvas x 540.
        t.SetAnchors({0.f, 0.f}, {0.f, 0.f});
        t.SetSizeDelta(size);
        t.SetAnchoredPosition(centre);
        return o;
    }
    Image& MakeImage(const std::string& name, glm::vec2 centre, glm::vec2 size,
                     Transform* parent = nullptr) {
        return *MakeRect(name, centre, size, parent).AddComponent<Image>();
    }
    Label& MakeLabel(const std::string& name, const std::string& text, glm::vec2 centre,
                     glm::vec2 size, Transform* parent) {
        Label& label = *MakeRect(name, centre, size, parent).AddComponent<Label>();
        label.SetText(text);
        return label;
    }
    // The result refers to the list's own storage, which the next call fills anew, so values from
    // one collection must be checked before collecting again. The main camera is looked up on each
    // call, which lets a test add one after the fixture is built.
    const std::vector<Platform::UiDrawCommand>& Collect() {
        list.Collect(world, Camera::GetMain(world));
        return list.GetCommands();
    }

    ::Testing::RecordingLogSink log;
    // Half the reference size; the pictures drawn at build time.
    World world{WorldOptions{.screenSize = {540.f, 960.f},
                             .resourceReader = std::make_unique<Platform::FileResourceReader>(
                                 std::vector<std::filesystem::path>{LIFT_BUILT_RESOURCE_DIR})}};
    Canvas* canvas = nullptr;
    // The libraries must stay declared above the list: members are constructed in declaration
    // order and destroyed in reverse, so the list gets finished libraries and goes before them.
    Platform::PictureLibrary pictures;
    Platform::FontLibrary fonts;
    Platform::UiDrawList list{pictures, &fonts};
};

TEST_F(UiDrawListTest, ShapesAndTextsComeInScreenPixelsInHierarchyOrder) {
    Image& panel = MakeImage("panel", {540.f, 960.f}, {400.f, 200.f});
    panel.SetColor({0.2f, 0.1f, 0.5f, 1.f});
    panel.SetCornerRadius(40.f);
    panel.SetOutline({{0.f, 0.f, 0.f, 1.f}, 6.f});
    Label& title =
        MakeLabel("title", "Hello", {200.f, 150.f}, {300.f, 60.f}, &panel.GetTransform());
    title.SetFontSize(40.f);
    title.SetOutline({{0.f, 0.f, 0.f, 1.f}, 4.f});
    // A sibling of the panel, not of the title. Its place after the title shows that a whole
    // subtree is listed before the next sibling.
    MakeImage("after", {100.f, 100.f}, {50.f, 50.f});

    const auto& c = Collect();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, Kind::Shape);
    // The panel's left edge is 540 - 200 = 340 canvas units, or 170 pixels; its bottom is 960 -
    // 100 = 860, or 430 pixels.
    ExpectRect(c[0].rect, {170.f, 430.f}, {370.f, 530.f}, "panel");
    // Radii, outline widths and font sizes shrink by the same half as the rectangles: 40 becomes
    // 20, and the outline's 6 becomes 3.
    EXPECT_FLOAT_EQ(c[0].cornerRadius, 20.f);
    EXPECT_FLOAT_EQ(c[0].outline.width, 3.f);
    EXPECT_EQ(c[0].color, glm::vec4(0.2f, 0.1f, 0.5f, 1.f));

    EXPECT_EQ(c[1].kind, Kind::Text) << "a child draws after its parent";
    EXPECT_EQ(c[1].text, "Hello");
    // The panel's corner is at (340, 860), so the title's centre is at (540, 1010). Half its size
    // off gives (390, 980), which is (195, 490) in pixels.
    ExpectRect(c[1].rect, {195.f, 490.f}, {345.f, 520.f}, "title");
    EXPECT_FLOAT_EQ(c[1].pixelSize, 20.f);
    EXPECT_FLOAT_EQ(c[1].textOutline.width, 2.f);
    EXPECT_TRUE(c[1].bold == false);

    ExpectRect(c[2].rect, {37.5f, 37.5f}, {62.5f, 62.5f}, "a later sibling draws last");
}

TEST_F(UiDrawListTest, SpritesBecomeBadgesOverTheShapeOrPicturesInItsPlace) {
    Image& bag = MakeImage("bag", {200.f, 200.f}, {150.f, 150.f});
    bag.SetSprite("UI/bag");
    bag.SetColor({1.f, 0.5f, 0.1f, 1.f});
    MakeImage("coin", {600.f, 200.f}, {100.f, 100.f}).SetSprite("UI/coin");
    Image& sell = MakeImage("sell", {200.f, 600.f}, {300.f, 140.f});
    sell.SetSprite("UI/bag");
    MakeLabel("caption", "x2", {150.f, 70.f}, {300.f, 140.f}, &sell.GetTransform());
    MakeImage("unknown", {600.f, 600.f}, {100.f, 100.f}).SetSprite("UI/nothing");
    // The same size as the first bag but with a caption, so the two icons can be compared directly
    // further down.
    Image& speed = MakeImage("speed", {200.f, 1000.f}, {150.f, 150.f});
    speed.SetSprite("UI/bag");
    MakeLabel("caption", "x2", {75.f, 75.f}, {150.f, 150.f}, &speed.GetTransform());

    const auto& c = Collect();
    // Two commands for the bag, one for the coin, three for the captioned wide badge, one for the
    // sprite without a file and three for the captioned square badge. The indices below follow
    // that order.
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].kind, Kind::Shape) << "the badge's button";
    EXPECT_EQ(c[0].color, glm::vec4(1.f, 0.5f, 0.1f, 1.f));
    EXPECT_EQ(c[1].kind, Kind::Sprite);
    EXPECT_EQ(c[1].spritePath, "UI/bag");
    EXPECT_EQ(c[1].color, glm::vec4(1.f)) << "a badge's icon is not tinted by its button's colour";
    const glm::vec2 icon = c[1].rect.GetSize();
    EXPECT_FLOAT_EQ(icon.x, icon.y) << "icons keep their square";
    EXPECT_NEAR(c[1].rect.GetCenter().x, 100.f, 1e-3f) << "without a caption the icon is centred";
    EXPECT_NEAR(c[1].rect.GetCenter().y, 100.f, 1e-3f);

    EXPECT_EQ(c[2].kind, Kind::Sprite) << "a picture replaces the shape";
    EXPECT_EQ(c[2].spritePath, "UI/coin");
    ExpectRect(c[2].rect, {275.f, 75.f}, {325.f, 125.f}, "coin");
    EXPECT_EQ(c[2].overlayPath, "UI/coin-outline");
    ASSERT_NE(c[2].picture, nullptr);
    ASSERT_NE(c[2].overlay, nullptr);
    // A non-null picture alone does not prove a file was read, because the placeholder is non-null
    // too; IsLoaded tells them apart.
    EXPECT_TRUE(pictures.IsLoaded("UI/coin") && pictures.IsLoaded("UI/coin-outline"))
        << "both layers come from their files";
    EXPECT_EQ(c[1].overlay, nullptr) << "the bag has no overlay";

    EXPECT_EQ(c[3].kind, Kind::Shape);
    EXPECT_EQ(c[4].kind, Kind::Sprite);
    // The button spans 25 to 175 pixels across, so its centre is at 100 and the icon's right edge
    // has to end before 90.
    EXPECT_LT(c[4].rect.max.x, c[3].rect.GetCenter().x - 10.f)
        << "with a caption, a wide badge's icon moves left";
    EXPECT_EQ(c[4].color.a, 1.f);
    EXPECT_EQ(c[5].kind, Kind::Text);

    EXPECT_EQ(c[6].kind, Kind::Sprite) << "a sprite without its file still draws";
    ASSERT_NE(c[6].picture, nullptr);
    EXPECT_FALSE(pictures.IsLoaded("UI/nothing")) << "as the placeholder";

    EXPECT_EQ(c[8].kind, Kind::Sprite);
    EXPECT_LT(c[8].color.a, 0.5f) << "a square badge's icon lies faint behind its caption";
    EXPECT_NEAR(c[8].rect.GetCenter().x, c[7].rect.GetCenter().x, 1e-3f);
    EXPECT_GT(c[8].rect.GetSize().x, c[1].rect.GetSize().x) << "and larger than without a caption";
    EXPECT_EQ(c[9].kind, Kind::Text);
    // Collecting a second time, as a next frame would, shows that the missing file is not reported
    // again.
    Collect();
    EXPECT_EQ(log.Count(LogLevel::Warning, "UI/nothing.png"), 1) << "reported once, by its file";
}

TEST_F(UiDrawListTest, PressedButtonDrawsWithItsChildrenScaledAboutItsPivot) {
    Image& image = MakeImage("button", {540.f, 960.f}, {400.f, 200.f});
    image.SetCornerRadius(40.f);
    Button& button = *image.GetGameObject().AddComponent<Button>();
    MakeLabel("caption", "GO", {300.f, 100.f}, {100.f, 100.f}, &image.GetTransform())
        .SetFontSize(60.f);
    // Taps are given in screen pixels: (270, 480) is the button's centre at (540, 960) in canvas
    // units.
    world.QueueTap({270.f, 480.f});
    world.Step(1.f / 60.f);
    ASSERT_TRUE(button.IsPressed());
    // The scale is read after the step and nothing advances the world before Collect, so the list
    // sees this same value. It must be below 1, or the checks that follow would pass without any
    // scaling.
    const float s = button.GetPressScale();
    ASSERT_LT(s, 1.f);

    const auto& c = Collect();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0].rect.GetCenter().x, 270.f, 1e-3f);
    EXPECT_NEAR(c[0].rect.GetCenter().y, 480.f, 1e-3f);
    EXPECT_NEAR(c[0].rect.GetSize().x, 200.f * s, 1e-3f);
    EXPECT_NEAR(c[0].cornerRadius, 20.f * s, 1e-4f);
    // The caption sits 50 pixels right of the pivot unpressed, and s times that pressed.
    EXPECT_NEAR(c[1].rect.GetCenter().x, 270.f + 50.f * s, 1e-3f);
    // The font size of 60 is 30 pixels on this screen, then takes the button's press scale like
    // the positions do.
    EXPECT_NEAR(c[1].pixelSize, 30.f * s, 1e-4f);
}

TEST_F(UiDrawListTest, AHeldButtonDrawsSmallerAndDarkerUntilItsRelease) {
    Image& image = MakeImage("button", {540.f, 960.f}, {400.f, 200.f});
    image.SetColor({1.f, 0.5f, 0.2f, 0.8f});
    Button& button = *image.GetGameObject().AddComponent<Button>();
    MakeLabel("caption", "GO", {200.f, 100.f}, {100.f, 100.f}, &image.GetTransform());
    world.QueueTap({270.f, 480.f}, true);
    // The second argument of the tap keeps the pointer down until QueueRelease. Thirty steps give
    // the press animation time to settle, so the exact PRESSED_SCALE can be expected.
    for (int frame = 0; frame < 30; ++frame) world.Step(1.f / 60.f);
    ASSERT_TRUE(button.IsHeld());

    // The factor multiplies red, green and blue but not alpha. The caption was given no colour,
    // and its red is expected to be the bare factor.
    const float dark = 1.f - Button::PRESSED_DARKEN;
    const auto& held = Collect();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_NEAR(held[0].rect.GetSize().x, 200.f * Button::PRESSED_SCALE, 1e-3f)
        << "still small half a second into the press";
    EXPECT_NEAR(held[0].color.r, 1.f * dark, 1e-5f);
    EXPECT_NEAR(held[0].color.g, 0.5f * dark, 1e-5f);
    EXPECT_EQ(held[0].color.a, 0.8f) << "darker, not more transparent";
    EXPECT_NEAR(held[1].color.r, dark, 1e-5f) << "its caption too";

    world.QueueRelease();
    // The scale needs time to return as well, so the release is followed by another half second
    // before the full size and the original colour are expected.
    for (int frame = 0; frame < 30; ++frame) world.Step(1.f / 60.f);
    const auto& released = Collect();
    ASSERT_EQ(released.size(), 2u);
    EXPECT_NEAR(released[0].rect.GetSize().x, 200.f, 1e-3f) << "back after the release";
    EXPECT_EQ(released[0].color, glm::vec4(1.f, 0.5f, 0.2f, 0.8f));
}

TEST_F(UiDrawListTest, LeavesOutHiddenInvisibleAndEmptyThings) {
    MakeImage("hidden", {100.f, 100.f}, {50.f, 50.f}).GetGameObject().SetActive(false);
    Image& parent = MakeImage("clear", {300.f, 300.f}, {50.f, 50.f});
    parent.SetColor({1.f, 1.f, 1.f, 0.f});
    MakeLabel("", "", {0.f, 0.f}, {10.f, 10.f}, &parent.GetTransform());
    Image& empty = MakeImage("empty", {500.f, 500.f}, {50.f, 50.f});
    empty.SetFill(FillMethod::Horizontal, FillOrigin::Left);
    empty.SetFillAmount(0.f);
    Image& part = MakeImage("part", {700.f, 700.f}, {50.f, 50.f});
    part.SetFill(FillMethod::Radial360, FillOrigin::Top);
    part.SetFillAmount(0.25f);
    // Active and with some height, but no width, so there is no area to draw.
    MakeImage("flat", {900.f, 900.f}, {0.f, 50.f});

    const auto& c = Collect();
    ASSERT_EQ(c.size(), 1u) << "only the part-filled image is drawn";
    EXPECT_EQ(c[0].fillMethod, FillMethod::Radial360);
    EXPECT_EQ(c[0].fillOrigin, FillOrigin::Top);
    EXPECT_FLOAT_EQ(c[0].fillAmount, 0.25f);
    // A radial fill of a quarter still carries the full rectangle; the amount travels separately
    // and does not cut the rectangle down.
    ExpectRect(c[0].fillRect, c[0].rect.min, c[0].rect.max, "the fill spans the image");
}

TEST_F(UiDrawListTest, SceneTextsAreProjectedAndSizedByDistanceBeforeTheCanvas) {
    // Made before the scene texts, so their place ahead of it in the list cannot come from the
    // order of creation.
    MakeImage("panel", {540.f, 960.f}, {100.f, 100.f});
    world.CreateObject(Camera::MAIN_CAMERA_NAME)
        .AddComponent<Camera>();  // at the origin, looking along +Z
    GameObject& near = world.CreateObject("near");
    near.GetTransform().SetLocalPosition({0.f, 0.f, 10.f});
    Text3D& text = *near.AddComponent<Text3D>();
    text.SetText("6ft");
    text.SetCharacterSize(0.5f);
    text.SetOutline({{0.f, 0.f, 0.f, 1.f}, 0.05f});
    GameObject& behind = world.CreateObject("behind");
    behind.GetTransform().SetLocalPosition({0.f, 0.f, -10.f});
    behind.AddComponent<Text3D>()->SetText("unseen");

    const auto& c = Collect();
    ASSERT_EQ(c.size(), 2u) << "the text behind the camera is not drawn";
    EXPECT_EQ(c[0].kind, Kind::Text);
    EXPECT_EQ(c[0].text, "6ft");
    // The text lies on the camera's axis, so it lands in the middle of the 540 by 960 screen. The
    // rectangle has no size because it only marks the anchor point.
    ExpectRect(c[0].rect, {270.f, 480.f}, {270.f, 480.f},
               "the text's anchor is its projected position");
    // 960 pixels see 2 * 10 * tan(30 degrees) units at a distance of 10.
    const float pixelsPerUnit = 960.f / (20.f * std::tan(glm::radians(30.f)));
    // 960 / 11.547 is about 83.14 pixels per unit, so a character size of 0.5 comes to about 41.6
    // pixels and the outline of 0.05 to about 4.2.
    EXPECT_NEAR(c[0].pixelSize, 0.5f * pixelsPerUnit, 1e-2f);
    EXPECT_NEAR(c[0].textOutline.width, 0.05f * pixelsPerUnit, 1e-3f);
    EXPECT_EQ(c[1].kind, Kind::Shape) << "the canvas draws over the scene's texts";
}

// Width in pixels the UI pass gives a text command, its outline included.
float DrawnWidth(Platform::FontLibrary& fonts, const Platform::UiDrawCommand& c) {
    // Measure takes whole pixel sizes while a fitted size can be fractional, so the width is
    // measured at the nearest whole size and scaled back. At 13.3 it is measured at 13 and
    // multiplied by 13.3 / 13.
    const int size = static_cast<int>(std::lround(c.pixelSize));
    // The outline sticks out on both sides of the text, hence twice its width.
    const float outline = c.textOutline.IsVisible() ? 2.f * c.textOutline.width : 0.f;
    return fonts.Measure(c.text, size, c.bold).width * (c.pixelSize / size) + outline;
}

TEST_F(UiDrawListTest, LabelTextsShrinkToFitTheirBoxesThenGetCutShort) {
    // Fitting depends on measured widths, so without fonts none of the cases below would mean
    // anything and the test stops here.
    ASSERT_TRUE(fonts.IsAvailable()) << "the DejaVu fonts come with the package fonts-dejavu-core";
    // The outcomes in order of how little room there is: full size, a smaller size with the whole
    // text, then the smallest size with the end replaced by an ellipsis.
    enum class Fit { Kept, Shrunk, CutShort };
    struct Case {
        const char* text;
        glm::vec2 box;  // canvas units; the screen is half of them
        float fontSize;
        float outline;
        Fit expected;
    };
    // "123.45B" appears twice with the same box and font size. The outline of 8 takes 4 pixels on
    // each side of a box 150 pixels wide, which is enough to turn Kept into Shrunk.
    const Case cases[] = {
        {"50", {110.f, 60.f}, 38.f, 0.f, Fit::Kept},
        {"25270K", {110.f, 60.f}, 38.f, 0.f, Fit::Shrunk},  // a price beside its coin
        {"123.45B", {300.f, 100.f}, 64.f, 0.f, Fit::Kept},  // a counter in its pill
        {"1234567890", {300.f, 100.f}, 64.f, 0.f, Fit::Shrunk},
        {"123.45B", {300.f, 100.f}, 64.f, 8.f, Fit::Shrunk},  // the outline counts
        {"Best: 123456789ft and more", {600.f, 80.f}, 48.f, 0.f, Fit::Shrunk},
        {"A very long item name for a small card", {220.f, 50.f}, 38.f, 0.f, Fit::CutShort},
        {"two\nlines", {400.f, 80.f}, 40.f, 0.f, Fit::Shrunk},  // too tall for its box
        {"Ünïcödé names run long", {120.f, 50.f}, 38.f, 0.f, Fit::CutShort},
    };
    GameObject* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The labels stay in the world between cases, so the last one is switched off to leave
        // exactly one command to look at.
        if (previous) previous->SetActive(false);
        Label& label = MakeLabel("text", c.text, {540.f, 960.f}, c.box, &canvas->GetTransform());
        previous = &label.GetGameObject();
        label.SetFontSize(c.fontSize);
        label.SetBold(true);
        if (c.outline > 0.f) label.SetOutline({{0.f, 0.f, 0.f, 1.f}, c.outline});

        const auto& commands = Collect();
        ASSERT_EQ(commands.size(), 1u);
        const Platform::UiDrawCommand& t = commands[0];
        // Shrinking or cutting changes the text, not its rectangle. A box of 110 by 60 stays
        // (242.5, 465) to (297.5, 495) in pixels.
        ExpectRect(t.rect, (glm::vec2(540.f, 960.f) - c.box * 0.5f) * 0.5f,
                   (glm::vec2(540.f, 960.f) + c.box * 0.5f) * 0.5f, "the label's own box");
        const float full = c.fontSize * 0.5f;
        switch (c.expected) {
            case Fit::Kept:
                EXPECT_FLOAT_EQ(t.pixelSize, full) << "a text that fits keeps its size";
                EXPECT_EQ(t.text, c.text);
                break;
            case Fit::Shrunk:
                EXPECT_LT(t.pixelSize, full);
                EXPECT_GE(t.pixelSize, full * Platform::UiDrawList::MIN_FIT_SCALE - 1e-3f);
                EXPECT_EQ(t.text, c.text) << "shrinking is enough";
                // The outline keeps its proportion to the letters: at 0.8 of the full size, an
                // outline of 4 pixels would be 3.2. Without an outline both sides are zero.
                EXPECT_NEAR(t.textOutline.width, c.outline * 0.5f * t.pixelSize / full, 1e-3f)
                    << "the outline shrinks with it";
                break;
            case Fit::CutShort:
                // Text is cut only once shrinking has reached its limit, so a cut text has exactly
                // the smallest size.
                EXPECT_FLOAT_EQ(t.pixelSize, full * Platform::UiDrawList::MIN_FIT_SCALE);
                EXPECT_TRUE(t.text.ends_with("\u2026")) << "expected an ellipsis, got " << t.text;
                // The ellipsis takes three bytes in UTF-8. A result shorter than the original plus
                // three has therefore lost at least one byte of the original.
                EXPECT_LT(t.text.size(), std::string(c.text).size() + 3);
                EXPECT_TRUE(std::string(c.text).starts_with(t.text.substr(0, t.text.size() - 3)))
                    << "cut at the end, got " << t.text;
                break;
        }
        // Holds for all three outcomes, with half a pixel allowed for measuring at a rounded size.
        EXPECT_LE(DrawnWidth(fonts, t), t.rect.GetSize().x + 0.5f)
            << "expected at most the box's width, got " << DrawnWidth(fonts, t);
    }
}

TEST_F(UiDrawListTest, ScrollViewsClipScaledObjectsShrinkAndCoveredOnesAreLeftOut) {
    Image& viewport = MakeImage("viewport", {540.f, 960.f}, {400.f, 200.f});
    viewport.GetGameObject().AddComponent<ScrollView>();
    MakeLabel("inside", "in", {200.f, 100.f}, {100.f, 50.f}, &viewport.GetTransform());
    // Its centre is 300 below the viewport's bottom edge and it reaches up only 50, so it lies
    // wholly outside the clip and gets no command.
    MakeImage("below", {200.f, -300.f}, {100.f, 100.f}, &viewport.GetTransform());
    // Only a rectangle, so it adds no command itself; it is there to pass its scale of one half on
    // to the label.
    GameObject& popup = MakeRect("popup", {540.f, 1500.f}, {400.f, 200.f});
    popup.GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
    Label& shrunk =
        MakeLabel("shrunk", "half", {200.f, 100.f}, {200.f, 100.f}, &popup.GetTransform());
    shrunk.SetFontSize(40.f);
    // Covers 490 to 590 across and 350 to 450 up, well within the panel that is made later and so
    // drawn over it.
    Image& hidden = MakeImage("hidden", {540.f, 400.f}, {100.f, 100.f});
    hidden.SetColor({1.f, 0.f, 0.f, 1.f});
    // Along the panel's right side, past its inner rectangle but between its corners.
    MakeImage("side", {820.f, 400.f}, {30.f, 100.f}).SetColor({0.f, 1.f, 0.f, 1.f});
    // In its rounded corner, where the panel leaves it in sight.
    Image& corner = MakeImage("corner", {830.f, 590.f}, {10.f, 10.f});
    corner.SetColor({0.f, 0.f, 1.f, 1.f});
    // Spans 240 to 840 by 200 to 600, with an inner rectangle of 280 to 800 by 240 to 560. The bar
    // reaches x 835 but stays between the corners' heights, so it is covered. The small square's
    // far point (835, 595) is about 49 from the corner circle's centre (800, 560), beyond the
    // radius of 40, so part of it shows.
    Image& panel = MakeImage("panel", {540.f, 400.f}, {600.f, 400.f});
    panel.SetCornerRadius(40.f);

    const std::vector<Platform::UiDrawCommand>& commands = Collect();
    ASSERT_EQ(commands.size(), 5u)
        << "viewport, its label, the shrunk label, the corner square, the panel";
    EXPECT_TRUE(commands[1].clipped);
    ExpectRect(commands[1].clip, {170.f, 430.f}, {370.f, 530.f}, "the clip in pixels");
    EXPECT_EQ(commands[2].text, "half");
    EXPECT_FLOAT_EQ(commands[2].pixelSize, 10.f) << "40 at half the reference size and half scale";
    EXPECT_EQ(commands[3].color, corner.GetColor())
        << "the red square and the green bar under the opaque panel are left out";
    EXPECT_EQ(commands[4].color, panel.GetColor());
}

}  // namespace
}  // namespace Engine
